/*
 * Builds one spreadsheet in memory cell by cell and writes it to disk when it is made visible.
 * NewDocument connects if need be and replaces the sheet; the cell setters then parse an A1 name,
 * leave the range in CurRange as the selection and put a value, a number format or both into Doc.
 * Without a document these setters do nothing, whereas Document and Selected throw EOfficeError.
 * SetVisible picks the writer by IsExcel, so the mode must be settled before NewDocument fixes the
 * file name.
 */
#include "workstation/reports/framework/OpenOffice.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/sheet/DesktopApplication.h"
#include "platform/sheet/SheetDocument.h"
#include "platform/sheet/SheetFile.h"
#include "workstation/core/MessageBoxMessenger.h"
#include "workstation/reports/framework/OfficeValues.h"
#include "workstation/reports/framework/SpreadsheetKind.h"

namespace {

// Points in a centimetre, as Excel's own conversion gives them.
constexpr float ExcelPointsPerCm = float(0.39370078740157477 * 72);

} // namespace

// ownMessenger_ is declared before messenger_, so it is already built when messenger_ takes its
// pointer. A messenger passed in is not owned and must outlive this object.
TOpenOffice::TOpenOffice(TMessenger *messenger)
    : DecimalSeparator(TextDecimalSeparator()),
      ownMessenger_(messenger ? nullptr : std::make_unique<TMessageBoxMessenger>()),
      messenger_(messenger ? messenger : ownMessenger_.get()) {}

TOpenOffice::~TOpenOffice() { Disconnect(); }

// The program writes both formats itself, so it is ready whether or not the
// desktop has an application to open them with.
bool TOpenOffice::Connect() {
    // An open connection keeps the App and PointsPerCm of its mode; a change of IsExcel reaches
    // them only after Disconnect.
    if (IsConnected())
        return true;
    App = DefaultApplicationFor(SpreadsheetKind(IsExcel).MimeType);
    PointsPerCm = IsExcel ? ExcelPointsPerCm : 1.0f;
    connected_ = true;
    return true;
}

void TOpenOffice::Disconnect() {
    // A sheet not yet written is lost here, also when the destructor calls this.
    CloseDocument();
    App.clear();
    connected_ = false;
    CurRange.reset();
}

bool TOpenOffice::NewDocument(const QString &title, const QString &fileName) {
    if (!IsConnected())
        Connect();
    CloseDocument();
    if (!IsConnected())
        return false;
    Doc = std::make_unique<TSheetDocument>();
    Doc->Title = title;
    Doc->SheetName = tr("Sheet1");
    FileName = SpreadsheetFileName(fileName, IsExcel);
    // SetVisible writes once per document, so a new sheet has to clear the flag.
    Written = false;
    return true;
}

void TOpenOffice::CloseDocument() { Doc.reset(); }

void TOpenOffice::SetVisible(bool visible) {
    if (!visible || !Doc || Written)
        return;
    const TSpreadsheetKind &kind = SpreadsheetKind(IsExcel);
    const QString path = FreeSpreadsheetName(FileName);
    QString error;
    if (!kind.Write(*Doc, path, &error)) {
        messenger_->ShowError(tr("The spreadsheet %1 could not be written: %2").arg(path, error));
        return;
    }
    // Set only after a successful write, so a failed one can be tried again. Once it is set, later
    // cell changes no longer reach the file through SetVisible.
    Written = true;
    // The file is already on disk at this point, so a missing program is a message and not a
    // failure.
    if (DefaultApplicationFor(kind.MimeType).isEmpty() || !OpenWithDefaultApplication(path))
        messenger_->ShowMessage(tr("The spreadsheet was saved as %1, but no program is set to open it.").arg(path));
}

TSheetDocument &TOpenOffice::Document() {
    if (!Doc)
        throw EOfficeError(tr("No spreadsheet is open."));
    return *Doc;
}

TCellRange TOpenOffice::Range(const QString &name) const {
    const auto range = ParseRangeName(name);
    if (!range)
        throw EOfficeError(tr("\"%1\" is not a cell or a range of the sheet.").arg(name));
    return *range;
}

// A name with a colon gives nothing, even "A1:A1", while a name without one that does not parse
// throws from Range. WriteNumber therefore skips ranges quietly but passes bad names on as errors.
std::optional<TCellRange> TOpenOffice::SingleCell(const QString &name) const {
    if (name.contains(u':'))
        return std::nullopt;
    return Range(name);
}

const TCellRange &TOpenOffice::Selected() {
    // Called only for its exception, so that a missing sheet is reported before a missing
    // selection.
    Document();
    if (!CurRange)
        throw EOfficeError(tr("No cell of the spreadsheet is selected."));
    return *CurRange;
}

void TOpenOffice::SetCellText(const QString &cell, const QString &text, int borderWidth) {
    if (!Doc)
        return;
    // Selecting comes first because SetBorders takes no range and the loops below read CurRange.
    // The name may be a range: "A1:B2" gets the same value in four cells.
    SelectRange(cell);
    if (borderWidth != 0)
        SetBorders(0, borderWidth);
    // Classified once for the whole range. With a comma as separator "12,5" is stored as the
    // number 12.5 and "12.5" as text.
    const TCellTextValue value = ClassifyCellText(text, DecimalSeparator);
    const TCellRange range = *CurRange;
    for (int row = range.FirstRow; row <= range.LastRow; ++row)
        for (int column = range.FirstColumn; column <= range.LastColumn; ++column)
            switch (value.Kind) {
            case TCellTextValue::TKind::Text: Doc->SetText(row, column, text); break;
            case TCellTextValue::TKind::Number: Doc->SetNumber(row, column, value.Value); break;
            case TCellTextValue::TKind::DateTime: Doc->SetDateTime(row, column, value.Value); break;
            }
    // A date-time shows as one until the cell is given another format.
    if (value.Kind == TCellTextValue::TKind::DateTime)
        Doc->UpdateStyle(range, [](TSheetStyle &style) {
            // A format given before the value is kept; only an empty one is filled in.
            if (style.NumberFormat.isEmpty())
                style.NumberFormat = OfficeFormats::LongDateTime;
        });
}

bool TOpenOffice::SetCellString(const QString &cell, const QString &text) {
    if (!Doc || cell.contains(u':'))
        return false;
    // A bad name gives the caller false here instead of the exception.
    try {
        SelectRange(cell);
    } catch (const EOfficeError &) {
        return false;
    }
    // Stored as given, without ClassifyCellText, so "007" keeps its zeros.
    Doc->SetText(CurRange->FirstRow, CurRange->FirstColumn, text);
    return true;
}

void TOpenOffice::SetNumberFormat(const TCellRange &range, const QString &format) {
    Doc->UpdateStyle(range, [&](TSheetStyle &style) { style.NumberFormat = format; });
}

// Common path of the date, time and number setters. It replaces whatever format the cell had,
// unlike SetCellText, which fills in only a missing one.
void TOpenOffice::WriteNumber(const QString &cell, double value, const QString &format, bool dateTime) {
    if (!Doc)
        return;
    const auto range = SingleCell(cell);
    if (!range)
        return;
    CurRange = range;
    SetNumberFormat(*range, format);
    if (dateTime)
        Doc->SetDateTime(range->FirstRow, range->FirstColumn, value);
    else
        Doc->SetNumber(range->FirstRow, range->FirstColumn, value);
}

void TOpenOffice::SetCellDateTime(const QString &cell, TDateTime value) {
    WriteNumber(cell, value, OfficeFormats::DateTime, true);
}

void TOpenOffice::SetCellDate(const QString &cell, TDateTime value) {
    WriteNumber(cell, value, OfficeFormats::Date, true);
}

void TOpenOffice::SetCellTime(const QString &cell, TDateTime value) {
    WriteNumber(cell, value, OfficeFormats::Time, true);
}

// Only the display is whole: 12.7 is stored as 12.7 and shown as 13.
void TOpenOffice::SetCellNumberFmt(const QString &cell, double value) {
    WriteNumber(cell, value, OfficeFormats::Whole, false);
}

void TOpenOffice::SetCellNumber(const QString &cell, double value) {
    WriteNumber(cell, value, OfficeFormats::OneDecimal, false);
}

// Stores no value, only the format, and so also takes a range of cells.
void TOpenOffice::SetCellDateTimeLong(const QString &cell, int formatCode) {
    if (!Doc)
        return;
    SelectRange(cell);
    SetNumberFormat(*CurRange, OfficeFormats::ForCode(formatCode));
}

void TOpenOffice::SetCellNumberOrDash(const QString &cell, const QString &text) {
    // A dash goes to the cell as text, as does anything that reads as no number. The two ways
    // differ on a bad cell name: the number way throws, the text way does nothing.
    const auto number = text == u"-" ? std::nullopt : ReadNumberEitherSeparator(text, DecimalSeparator);
    if (number)
        SetCellNumberFmt(cell, *number);
    else
        SetCellString(cell, text);
}

// Makes the same choice as SetCellNumberOrDash but shows one decimal, so 12.34 appears as 12.3.
void TOpenOffice::SetCellFloatOrDash(const QString &cell, const QString &text) {
    const auto number = text == u"-" ? std::nullopt : ReadNumberEitherSeparator(text, DecimalSeparator);
    if (number)
        SetCellNumber(cell, *number);
    else
        SetCellString(cell, text);
}

int TOpenOffice::GetNumberFormatKey(const QString &format) {
    if (format.isEmpty())
        return 1;
    // Keys of the object's own formats, after the ones reading programs build in.
    constexpr int FirstOwnKey = 1000;
    const auto known = formatKeys_.constFind(format);
    if (known != formatKeys_.constEnd())
        return known.value();
    // The size is taken before the insertion, so the first format gets 1000 and the second 1001;
    // asking again for a known format returns its earlier key.
    return formatKeys_.insert(format, FirstOwnKey + int(formatKeys_.size())).value();
}

double TOpenOffice::StrToFloatSafe(const QString &text) const {
    // Unreadable text and a real zero both give 0, so a caller that must tell them apart needs
    // ReadNumberEitherSeparator.
    return ReadNumberEitherSeparator(text, DecimalSeparator).value_or(0);
}

TDateTime TOpenOffice::StrToDateTimeSafe(const QString &text) {
    TDateTime value = 0;
    return TryStrToDateTime(text, &value) ? value : 0;
}
