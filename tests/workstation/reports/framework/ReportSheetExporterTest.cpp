// The spreadsheet exporter's skeleton over a hand-made prepared report,
// its files read back by openpyxl and odfpy.

#include "DesktopSandbox.h"
#include "SheetReader.h"
#include "tests/support/Eventually.h"

#include "platform/report/ReportExportFilter.h"
#include "workstation/reports/framework/OpenOffice.h"
#include "workstation/reports/framework/ReportSheetExporter.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// "Name" fills cell 0, "Value" cell 1 and ends the row; each row writes its
// two fields as texts in A and B, and asks whether a posted event has run.
class TPairsExporter : public TReportSheetExporter {
public:
    // The 2 matches the two cells a row gathers. Cells are set counting from 0 but read back
    // counting from 1: what SetCell(0) stores comes out as row.Text(1), and this writer puts it in
    // column A.
    TPairsExporter(TComForm *form, const QString &baseName) : TReportSheetExporter(form, baseName, 2) {
        Writers.insert(QStringLiteral("p"), [this](const TSheetRow &row, int r) {
            Office->SetCellString(Cell('A', r), row.Text(1));
            WriteDateTime(Cell('B', r), row.Field(2));
            // Runs while the row is being written, so each "p" row leaves one entry telling
            // whether the event loop had turned by then.
            PumpedBeforeRow << Pumped;
        });
        // A sheet operation the document refuses.
        Writers.insert(QStringLiteral("bad"), [this](const TSheetRow &, int) { Office->SetColumnWidth(0, 100); });
    }
    // Set by the zero timer that Export starts, so it turns true only once something processes
    // events.
    bool Pumped = false;
    QList<bool> PumpedBeforeRow;

protected:
    // Views are matched to these handlers by name, and a view whose name has no entry is passed
    // over, as "Other" is in the first test. The handlers only gather cells and rows; the document
    // is filled afterwards by the writer registered under the row's key.
    TViewMap ChooseViews() override {
        Title = QStringLiteral("Pairs");
        return {
            {QStringLiteral("Name"), [this](const TReportView &view) { SetCell(0, {MemoText(view)}); }},
            {QStringLiteral("Value"),
             [this](const TReportView &view) {
                 // The value has to be stored before the row is added, and the cells emptied only
                 // after that. Without the clearing, a row that comes without a Name view could
                 // repeat the name of the row before.
                 SetCell(1, {MemoText(view)});
                 AddCellsRow(QStringLiteral("p"), 2);
                 ClearCells();
             }},
            {QStringLiteral("Bad"), [this](const TReportView &) { AddRow(QStringLiteral("bad")); }},
        };
    }
    // Columns count from 1 here, so this sets the width of A. Column 0 does not exist, which is
    // what the "bad" writer relies on to fail.
    void PageSetup() override { Office->SetColumnWidth(1, 3000); }
};

// Leaves the rest of the view at its defaults, since the handlers above look at nothing but the
// name and the memo.
TReportView Memo(const QString &name, const QStringList &lines) {
    TReportView view;
    view.Name = name;
    view.Memo = lines;
    return view;
}

// One exporter may serve several exports in a test, so Export clears what the last run recorded,
// while OnStatus and the form's settings stay until the test changes them. Members are built in
// the order they are declared: the exporter takes the form's address and a path inside the folder,
// so it has to follow both.
class ReportSheetExporterTest : public ::testing::Test {
protected:
    // Exports the views; `file` the path the desktop was asked to open.
    void Export(const QList<TReportView> &views, QString &file) {
        TPreparedReport report;
        report.Pages.append(TPreparedPage{.Views = views});
        // The number of files opened so far is also the index of the next one, so a second export
        // in the same test picks up its own file and not the first.
        const int opened = int(desktop.Opened().size());
        exporter.Pumped = false;
        exporter.PumpedBeforeRow.clear();
        // A zero timer fires only when events are processed. If the exporter does not pump them
        // while it writes, the flag is still false at the row and turns true at the earliest in
        // the wait below.
        QTimer::singleShot(0, [this] { exporter.Pumped = true; });
        ReportExport::Run(report, exporter, folder.filePath(QStringLiteral("r0.exp")), {});
        ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > opened, 20000);
        file = desktop.Opened().value(opened);
    }

    QTemporaryDir folder;
    TDesktopSandbox desktop{true};
    TComForm form{nullptr, {}, nullptr, nullptr, QString(), {}};
    TPairsExporter exporter{&form, folder.filePath(QStringLiteral("r0"))};
};

TEST_F(ReportSheetExporterTest, KnownViewsFillTheRowsAndOthersLeaveNoTrace) {
    form.ExportToExcel = true;
    QString file;
    // Seven views make three rows, one for each Value. The paragraph end after "A^B, C" does not
    // reach the cell, the two memo lines of the first Value are joined by a space, and the last
    // Value is read day first, so 05.03.2024 becomes the 5th of March.
    ASSERT_NO_FATAL_FAILURE(Export({
        Memo(QStringLiteral("Name"), {QStringLiteral("A^B, C") + ParagraphEnd}),
        Memo(QStringLiteral("Other"), {QStringLiteral("stray")}),
        Memo(QStringLiteral("Value"), {QStringLiteral("first"), QStringLiteral("second")}),
        Memo(QStringLiteral("Name"), {}),
        Memo(QStringLiteral("Value"), {QString()}),
        Memo(QStringLiteral("Name"), {QStringLiteral("when")}),
        Memo(QStringLiteral("Value"), {QStringLiteral("05.03.2024 10:20:30")}),
    }, file));
    EXPECT_EQ(file, folder.filePath(QStringLiteral("r0.xlsx")));
    const QJsonObject sheet = ReadSheetBack(file);
    const QJsonObject cells = sheet["cells"].toObject();
    EXPECT_EQ(sheet["title"].toString(), QStringLiteral("Pairs"));
    EXPECT_EQ(cells["A1"]["value"].toString(), QStringLiteral("A^B, C"));
    EXPECT_EQ(cells["B1"]["value"].toString(), QStringLiteral("first second")) << "no date-time: its text";
    EXPECT_EQ(cells["B1"]["type"].toString(), "text");
    EXPECT_EQ(cells["B3"]["type"].toString(), "date");
    EXPECT_EQ(cells["B3"]["value"].toString(), QStringLiteral("2024-03-05T10:20:30"));
    EXPECT_FALSE(cells["A2"].toObject().contains("value")) << "an empty view is an empty cell";
    EXPECT_FALSE(cells["B2"].toObject().contains("value"));
    // The four are A1, B1, A3 and B3: the empty second row adds none, and "stray" would make a
    // fifth.
    int values = 0;
    for (const QJsonValue &cell : cells)
        values += cell.toObject().contains("value");
    EXPECT_EQ(values, 4) << "the stray view wrote nothing";
    EXPECT_EQ(exporter.Rows.size(), 3) << "the second row is there, empty";
}

TEST_F(ReportSheetExporterTest, StatusAndPumpOnlyWithACallback) {
    // One Name and one Value give a single row, so the pump record below has one entry for each
    // export.
    const QList<TReportView> views = {Memo(QStringLiteral("Name"), {QStringLiteral("a")}),
                                      Memo(QStringLiteral("Value"), {QStringLiteral("1")})};
    QString file;
    ASSERT_NO_FATAL_FAILURE(Export(views, file));
    EXPECT_EQ(exporter.PumpedBeforeRow, QList<bool>{false}) << "no callback: the loop never runs";

    QList<std::pair<int, QString>> statuses;
    exporter.OnStatus = [&statuses](int code, const QString &text) { statuses.append({code, text}); };
    ASSERT_NO_FATAL_FAILURE(Export(views, file));
    EXPECT_EQ(exporter.PumpedBeforeRow, QList<bool>{true});
    // Comparing the whole list fixes the number and order of the calls as well as their texts; the
    // closing status comes with an empty text.
    const QList<std::pair<int, QString>> expected = {{scStart, QStringLiteral("Подготовка к экспорту отчета...")},
                                                     {scMaximum, QStringLiteral("1")},
                                                     {0, QStringLiteral("Экспорт отчета...")},
                                                     {scEnd, QString()}};
    EXPECT_EQ(statuses, expected);
}

// A refused operation ends the export: the panel goes, the error reaches
// the caller and nothing half-written is handed over.
TEST_F(ReportSheetExporterTest, AFailureHidesThePanelAndOpensNothing) {
    QList<int> codes;
    exporter.OnStatus = [&codes](int code, const QString &) { codes << code; };
    // Run is called directly, as the helper would go on to wait for a document to be opened. The
    // bad row follows a good one, so the export fails with work already begun.
    TPreparedReport report;
    report.Pages.append(TPreparedPage{.Views = {Memo(QStringLiteral("Name"), {QStringLiteral("a")}),
                             Memo(QStringLiteral("Value"), {QStringLiteral("1")}), Memo(QStringLiteral("Bad"), {})}});
    EXPECT_THROW(ReportExport::Run(report, exporter, folder.filePath(QStringLiteral("r0.exp")), {}), EOfficeError);
    // The closing status must arrive on the failing path too, or whoever shows the progress would
    // be left with it on screen.
    EXPECT_EQ(codes.last(), scEnd);
    EXPECT_FALSE(exporter.Office->HasDocument());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("r0.ods"))));
    EXPECT_TRUE(desktop.Opened().isEmpty());
}

// The first document stays as the dispatcher has it: while it is open, the
// second export takes a name of its own.
TEST_F(ReportSheetExporterTest, ASecondExportLeavesTheFirstDocumentAlone) {
    QString first, second;
    ASSERT_NO_FATAL_FAILURE(Export({Memo(QStringLiteral("Name"), {QStringLiteral("one")}),
                                    Memo(QStringLiteral("Value"), {QStringLiteral("1")})}, first));
    ASSERT_EQ(first, folder.filePath(QStringLiteral("r0.ods")));
    // LibreOffice marks an open document with a file of this name beside it. An empty one is
    // enough to make the exporter take r0.ods as being in use.
    QFile lock(folder.filePath(QStringLiteral(".~lock.r0.ods#")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are kept because reading the sheet back could miss a rewrite that left the same
    // cells.
    const QByteArray before = file.readAll();
    file.close();

    ASSERT_NO_FATAL_FAILURE(Export({Memo(QStringLiteral("Name"), {QStringLiteral("two")}),
                                    Memo(QStringLiteral("Value"), {QStringLiteral("2")})}, second));
    EXPECT_EQ(second, folder.filePath(QStringLiteral("r0_2.ods")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    const QJsonObject one = ReadSheetBack(first), two = ReadSheetBack(second);
    EXPECT_EQ(two["cells"]["A1"]["value"].toString(), QStringLiteral("two"));
    EXPECT_EQ(one["cells"]["A1"]["value"].toString(), QStringLiteral("one"));
}

} // namespace
