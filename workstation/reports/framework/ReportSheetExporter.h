#pragma once

#include "platform/files/RecordSpool.h"
#include "platform/report/ReportExportFilter.h"
#include "workstation/core/Color.h"
#include "workstation/reports/framework/CommonReport.h"
#include "workstation/reports/framework/OfficeUnits.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class TOpenOffice;

// A text collected for a cell; a date-time keeps the format it was printed
// in, so that it is read back as it was written.
struct TSheetField {
    TSheetField() = default;
    TSheetField(const QString &text, const QString &format = QString()) : Text(text), Format(format) {}

    QString Text;
    QString Format; // empty: the regional date-time notation
    bool operator==(const TSheetField &) const = default;
};

// One sheet row as the export collects it: its kind and its fields kept
// apart, so that no text inside a field can shift the others.
struct TSheetRow {
    QString Kind; // empty: a blank row
    QList<TSheetField> Fields; // field 1 first

    // Field k counted from 1; an empty one past the last.
    const TSheetField &Field(int k) const;
    const QString &Text(int k) const { return Field(k).Text; }
    bool operator==(const TSheetRow &) const = default;
};

// The rows of one export in the order they were collected: the latest in
// memory, where an exporter may still change them, the others in a
// temporary file, so that memory does not grow with the rows.
class TSheetRows {
public:
    static constexpr int KeptRows = 256;

    void Append(const TSheetRow &row);
    qsizetype size() const { return spool_.Count() + qsizetype(recent_.size()); }
    void Clear();
    // One of the latest KeptRows rows; std::out_of_range for an older one.
    TSheetRow &operator[](qsizetype index);
    TSheetRow front() const;
    // All of them at once.
    operator QList<TSheetRow>() const;
    // Each row with its index, until `take` says no more; throws
    // EOfficeError when the rows do not come back.
    void ForEach(const std::function<bool(const TSheetRow &row, int index)> &take) const;

private:
    TRecordSpool spool_;
    std::deque<TSheetRow> recent_;
};

// The fonts of the report form's three labels that the sheets are set in.
struct TSheetFonts {
    TOfficeFont ReportTitleLabel; // Times New Roman, bold, 12 pt
    TOfficeFont TitleLabel;       // Times New Roman, bold, 8 pt
    TOfficeFont TextLabel;        // Times New Roman, 8 pt
    static TSheetFonts Standard();
};

// The spreadsheet export of a report form. The engine hands it every view
// of the prepared report; the views the view map knows by name fill cells
// and rows, all others leave no trace. At the end of the document the rows
// are written one sheet row each, by the writer of their kind, into a new
// document that is handed to the dispatcher's spreadsheet program. An
// exporter lives as long as its form and serves each of its exports.
class TReportSheetExporter : public TReportExportFilter {
    Q_DECLARE_TR_FUNCTIONS(TReportSheetExporter)

public:
    using TViewAction = std::function<void(const TReportView &view)>;
    using TViewMap = QHash<QString, TViewAction>;
    // Writes one row at sheet row r (counted from 1).
    using TRowWriter = std::function<void(const TSheetRow &row, int r)>;

    TReportSheetExporter(TComForm *form, const QString &baseName, int cellCount);
    ~TReportSheetExporter() override;

    std::unique_ptr<TOpenOffice> Office; // the latest export's
    TSheetRows Rows;
    QList<TSheetField> Cells; // the row being collected
    TStatusCallback OnStatus;
    QString Title;
    TComForm *Form;
    QString BaseName; // the report's file without its extension
    // Every row starts with empty cells; else a cell keeps the text of the
    // row before until its view gives another.
    bool ClearCellsAfterRow = false;
    TSheetFonts Fonts = TSheetFonts::Standard();

    int ShowModal() override { return 1; }
    void OnBeginDoc() override;
    void OnData(double x, double y, const TReportView &view) override;
    // A failure on the way drops the unfinished document, hides the status
    // panel and goes on to the caller.
    void OnEndDoc() override;

    // The memo's lines as the template wrote them: where a word-wrapped memo
    // broke a line to its width, the pieces are joined again, so that a
    // cell holds what the page shows however narrow its view.
    static QStringList MemoParagraphs(const TReportView &view);
    // Line `index` so taken; empty when there is no such line.
    static QString MemoLine(const TReportView &view, int index);
    // All the memo's printed lines joined by blanks.
    static QString MemoText(const TReportView &view);
    // All the memo's lines, as MemoParagraphs takes them, joined by line breaks.
    static QString MemoLines(const TReportView &view);

    // A place tag's coordinates as the map links take them ("E37.5000000",
    // "N55.7500000", '.' whatever the dispatcher's notation): none for a tag
    // without ';', both empty for one that is no place of `parts` parts.
    struct TCoordinateTexts {
        QString Lon;
        QString Lat;
    };
    static std::optional<TCoordinateTexts> CoordinateTexts(const QString &tag, int parts = 2);
    // The outside web map's address of a place, the two coordinate texts in
    // the order the layout names them; a text that is not a coordinate as
    // CoordinateTexts gives it stays out of the address.
    static QString MapLink(const QString &first, const QString &second);
    // The screen tip of the map links.
    static QString MapLinkTip();

    static constexpr TColor Grey = 0x808080;
    static constexpr TColor Silver = 0xC0C0C0;
    static constexpr TColor White = 0xFFFFFF;
    enum TAlign { Left = 1, Centre = 2, Right = 3 };

protected:
    // The map this export reads the views with; chosen as each export begins.
    virtual TViewMap ChooseViews() = 0;
    // Margins, orientation and column widths of the new document.
    virtual void PageSetup() = 0;

    // Writers by row kind; a kind without one writes nothing.
    QHash<QString, TRowWriter> Writers;

    void AddRow(const QString &kind, const QList<TSheetField> &fields = {});
    void AddBlankRow() { AddRow(QString()); }
    // A row of the kind from the first `count` cells.
    void AddCellsRow(const QString &kind, int count);
    void ClearCells();
    void SetCell(int index, const TSheetField &field) { Cells[index] = field; }
    // A sheet labels a row with its page's words: KeepWords is the action of
    // a label's view, Words(name) the text that view printed last in this
    // export (empty before it has printed).
    TViewAction KeepWords();
    QString Words(const QString &viewName) const { return words_.value(viewName); }

    // The cell conventions: grey borders on every side, centred vertically, wrapped.
    void Format(const QString &range, TColor back, const TOfficeFont &font, int horizontal, bool merge);
    // Height of sheet row r in hundredths of a millimetre.
    void SetRowHeight(int r, int height);
    void WriteText(const QString &cell, const QString &text);
    void WriteNumber(const QString &cell, const QString &text);
    // A field that does not read as a date-time in its format is written as its text.
    void WriteDateTime(const QString &cell, const TSheetField &field);
    // A time of day as a time; a text that is none (a duration past a day) as it stands.
    void WriteTime(const QString &cell, const QString &text);
    static QString Cell(char column, int row);
    static QString Range(char first, char last, int row) { return Range(first, row, last, row); }
    static QString Range(char first, int firstRow, char last, int lastRow);

private:
    void Status(int code, const QString &text) const;
    void WriteStoppedNote(int row);

    TViewMap views_;
    QHash<QString, QString> words_;
    int cellCount_;
    QString stoppedNote_; // the note of a stopped report, written below its rows
};
