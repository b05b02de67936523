#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/sheet/CellNames.h"
#include "workstation/core/Color.h"
#include "workstation/core/WorkstationErrors.h"
#include "workstation/reports/framework/OfficeUnits.h"

#include <QCoreApplication>
#include <QString>
#include <memory>
#include <optional>

class TMessenger;
class TSheetDocument;

// A spreadsheet operation the document refuses: no document, a name that is
// no cell or range, a picture that cannot be read.
class EOfficeError : public EWorkstationError {
public:
    using EWorkstationError::EWorkstationError;
};

// The one object through which the workstation writes a spreadsheet: one
// sheet built in memory and, at SetVisible(true), written as .xlsx ("Excel"
// mode) or .ods ("Calc" mode) and handed to the desktop's application for
// that type. Lengths are hundredths of a millimetre, colours 0x00BBGGRR,
// cells and ranges A1 names, alignment codes 0 default, 1 left/top,
// 2 centre, 3 right/bottom.
class TOpenOffice {
    Q_DECLARE_TR_FUNCTIONS(TOpenOffice)

public:
    // Messages go to the messenger given, else to message boxes.
    explicit TOpenOffice(TMessenger *messenger = nullptr);
    ~TOpenOffice(); // leaves a written file as it is
    TOpenOffice(const TOpenOffice &) = delete;
    TOpenOffice &operator=(const TOpenOffice &) = delete;

    bool IsExcel = false; // set before the first Connect or NewDocument
    QChar DecimalSeparator; // of the page's texts: the page language's, taken at construction

    // Always true: the file is written by the program; App is the desktop's
    // application for the type, empty when it has none.
    bool Connect();
    void Disconnect();
    bool IsConnected() const { return connected_; }
    bool HasDocument() const { return Doc != nullptr; }
    // A new empty sheet; the file name's extension becomes .xlsx or .ods.
    bool NewDocument(const QString &title, const QString &fileName);
    void CloseDocument(); // drops the sheet unwritten
    // True: writes the file once and opens it; a failure is shown, and a
    // file no program opens is named.
    void SetVisible(bool visible);

    void SetCellText(const QString &cell, const QString &text, int borderWidth);
    bool SetCellString(const QString &cell, const QString &text);
    void SetCellDateTime(const QString &cell, TDateTime value);
    void SetCellDate(const QString &cell, TDateTime value);
    void SetCellTime(const QString &cell, TDateTime value);
    void SetCellDateTimeLong(const QString &cell, int formatCode);
    void SetCellNumberFmt(const QString &cell, double value);
    void SetCellNumber(const QString &cell, double value);
    void SetCellNumberOrDash(const QString &cell, const QString &text);
    void SetCellFloatOrDash(const QString &cell, const QString &text);
    int GetNumberFormatKey(const QString &format);
    double StrToFloatSafe(const QString &text) const;
    static TDateTime StrToDateTimeSafe(const QString &text);

    void SelectRange(const QString &range);
    void FormatRange(const QString &range, TColor borderColor, const QString &text, bool wrap, bool merge,
                     int vertical, int horizontal, const TOfficeFont &font, int borderWidth, TColor backColor);
    void MergeRange();
    void SetBackColor(TColor color);
    void SetBorders(TColor color, int width);
    void SetFont(const TOfficeFont &font);
    void SetAlignment(int horizontal, int vertical);
    void SetWrapText(bool wrap);
    void SetColumnWidth(int column, int width); // 0 hides the column
    void SetRowHeight(int row, int height);
    void SetPageMargins(int left, int top, int right, int bottom);
    void SetPageOrientation(int orientation); // 2 landscape, else portrait
    void InsertPicture(const QString &cell, const QString &fileName);
    bool PasteAt(const QString &cell); // the clipboard's picture
    void AddHyperlink(const QString &cell, const QString &address, const QString &tip, const QString &text);

private:
    TSheetDocument &Document(); // throws without a document
    TCellRange Range(const QString &name) const; // throws for a name that is no range
    std::optional<TCellRange> SingleCell(const QString &name) const;
    const TCellRange &Selected();
    void WriteNumber(const QString &cell, double value, const QString &format, bool dateTime);
    void SetNumberFormat(const TCellRange &range, const QString &format);

    QString App; // the desktop's application for the mode's files
    std::unique_ptr<TSheetDocument> Doc;
    std::optional<TCellRange> CurRange;
    float PointsPerCm = 0;
    QString FileName;
    bool Written = false;
    bool connected_ = false;
    std::unique_ptr<TMessenger> ownMessenger_;
    TMessenger *messenger_;
    QHash<QString, int> formatKeys_;
};
