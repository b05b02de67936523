// What the spreadsheet exporters of the later reports take from the
// skeleton beyond its rows: coordinate texts from place tags, map links,
// rows that start empty, hidden columns, landscape pages and row heights.
// CTest runs it with a comma as the desktop's decimal separator.

#include "DesktopSandbox.h"
#include "SheetReader.h"
#include "tests/platform/report/PageFileFixtures.h"
#include "tests/support/Eventually.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/report/ReportExportFilter.h"
#include "workstation/reports/framework/OpenOffice.h"
#include "workstation/reports/framework/ReportSheetExporter.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// "Place" gives the place text and its coordinates, "Kind" a text, "End"
// closes the row; a row is the place as a map link in A, the longitude in
// the hidden column B, the kind in C, 17 mm high.
class TPlacesExporter : public TReportSheetExporter {
public:
    // Cell 0 holds the place, 1 the longitude, 2 the latitude and 3 the kind, read in the writer
    // as Text(1) to Text(4).
    TPlacesExporter(TComForm *form, const QString &baseName) : TReportSheetExporter(form, baseName, 4) {
        // Makes the base empty the cells after each row, so the handlers need no clearing of their
        // own.
        ClearCellsAfterRow = true;
        Writers.insert(QStringLiteral("r"), [this](const TSheetRow &row, int r) {
            // MapLink keeps the order of its arguments, so the layout's choice of latitude or
            // longitude first is made here.
            const QString link =
                LatitudeFirst ? MapLink(row.Text(3), row.Text(2)) : MapLink(row.Text(2), row.Text(3));
            Office->AddHyperlink(Cell('A', r), link, MapLinkTip(), row.Text(1));
            WriteText(Cell('B', r), row.Text(2));
            WriteText(Cell('C', r), row.Text(4));
            // Heights are in hundredths of a millimetre: 1700 is 17 mm.
            SetRowHeight(r, 1700);
        });
    }
    // How many parts, split by semicolons, a tag must have to count as coordinates. It is read
    // when a Place view arrives, so a test sets it before passing views in.
    int TagParts = 2;
    bool LatitudeFirst = true;

protected:
    TViewMap ChooseViews() override {
        Title = QStringLiteral("Places");
        return {
            {QStringLiteral("Place"),
             [this](const TReportView &view) {
                 SetCell(0, {MemoText(view)});
                 // A tag that yields no coordinates leaves cells 1 and 2 as they were. They are
                 // empty only if the row began empty, which is why ClearCellsAfterRow matters
                 // here.
                 if (const std::optional<TCoordinateTexts> coordinates = CoordinateTexts(view.Tag, TagParts)) {
                     SetCell(1, {coordinates->Lon});
                     SetCell(2, {coordinates->Lat});
                 }
             }},
            {QStringLiteral("Kind"), [this](const TReportView &view) { SetCell(3, {MemoText(view)}); }},
            {QStringLiteral("End"), [this](const TReportView &) { AddCellsRow(QStringLiteral("r"), 4); }},
        };
    }
    // Orientation 2 is the landscape page and width 0 hides column B; the export in both formats
    // checks them. The longitude is still written to the hidden column.
    void PageSetup() override {
        Office->SetPageMargins(2000, 500, 500, 500);
        Office->SetPageOrientation(2);
        Office->SetColumnWidth(1, 4000);
        Office->SetColumnWidth(2, 0);
        Office->SetColumnWidth(3, 2500);
    }
};

// Every view gets exactly one memo line, even when the text is empty, and an empty tag unless one
// is given.
TReportView View(const QString &name, const QString &text = QString(), const QString &tag = QString()) {
    TReportView view;
    view.Name = name;
    view.Memo = QStringList(text);
    view.Tag = tag;
    return view;
}

// A number as the dispatcher's desktop writes it.
QString Desktop(const char *number) { return QString::fromLatin1(number).replace(u'.', SystemDecimalSeparator()); }

// Offers two ways through the exporter: Collect stops at the gathered rows and is quick, while
// ExportPages goes on to a real file and reads it back as JSON. Both use the same exporter, so
// TagParts, LatitudeFirst and ClearCellsAfterRow keep their last setting within a test.
class ReportSheetFrameTest : public ::testing::Test {
protected:
    // The rows the views give, without writing a document.
    QList<TSheetRow> Collect(const QList<TReportView> &views) {
        // Has to come before the views, as it starts the rows anew: the coordinate test calls
        // Collect nine times on one exporter and finds one row each time.
        exporter.OnBeginDoc();
        for (const TReportView &view : views)
            exporter.OnData(0, 0, view);
        return exporter.Rows;
    }
    // The document the views give, read back.
    void Export(const QList<TReportView> &views, QJsonObject &json) { ExportPages({views}, json); }
    void ExportPages(const QList<QList<TReportView>> &pages, QJsonObject &json) {
        TPreparedReport report;
        for (const QList<TReportView> &views : pages)
            report.Pages.append(TPreparedPage{.Views = views});
        // Taken before the run, this is the index at which the new document will appear in the
        // list of opened files.
        const int opened = int(desktop.Opened().size());
        ReportExport::Run(report, exporter, folder.filePath(QStringLiteral("r4.exp")), {});
        // A failed wait only leaves this helper, with the JSON untouched, so callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE to stop there as well.
        ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > opened, 20000);
        json = ReadSheetBack(desktop.Opened().value(opened));
    }

    QTemporaryDir folder;
    TDesktopSandbox desktop{true};
    TComForm form{nullptr, {}, nullptr, nullptr, QString(), {}};
    TPlacesExporter exporter{&form, folder.filePath(QStringLiteral("r4"))};
};

TEST_F(ReportSheetFrameTest, CoordinateTextsFromPlaceTags) {
    struct Case {
        QString tag;
        int parts;
        QString lon, lat;
    };
    const QString east = QStringLiteral("E37.5000000"), north = QStringLiteral("N55.7500000");
    // The tag gives longitude first. The sign turns into a letter and the number loses it, so
    // -37.5 becomes W37.5000000, while zero counts as east and north. A tag with too few or too
    // many parts for the layout gives no texts, and a third part is allowed for but not used.
    const Case cases[] = {
        {Desktop("37.5;55.75"), 2, east, north},
        {Desktop("-37.5;-55.75"), 2, QStringLiteral("W37.5000000"), QStringLiteral("S55.7500000")},
        {Desktop("0;0"), 2, QStringLiteral("E0.0000000"), QStringLiteral("N0.0000000")},
        {Desktop("37.5"), 2, {}, {}},
        {QStringLiteral("a;b"), 2, {}, {}},
        {Desktop("37.5;55.75;3"), 2, {}, {}},
        {Desktop("37.5;55.75;3"), 3, east, north},
        {Desktop("37.5;55.75"), 3, {}, {}},
        {Desktop("37.5;55.75;3;4"), 3, {}, {}},
    };
    for (const Case &c : cases) {
        exporter.TagParts = c.parts;
        // The End view is needed because a row exists only once it is closed; Place alone would
        // leave the list empty.
        const QList<TSheetRow> rows = Collect({View("Place", "Depot", c.tag), View("End")});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].Text(2), c.lon) << c.tag.toStdString() << ' ' << c.parts;
        EXPECT_EQ(rows[0].Text(3), c.lat) << c.tag.toStdString() << ' ' << c.parts;
    }
    // Runs only where the separator is not a point. The tag still splits into two parts, so a
    // result is returned, but its texts are empty: value() would throw if there were none.
    if (SystemDecimalSeparator() != u'.') {
        EXPECT_EQ(TReportSheetExporter::CoordinateTexts(QStringLiteral("37.5;55.75")).value().Lon, QString())
            << "a point where the desktop writes a comma is no number";
    }
}

TEST_F(ReportSheetFrameTest, MapLinksTakeOnlyCoordinatesInTheLayoutsOrder) {
    const QString query = QStringLiteral("https://maps.google.com/maps?f=q&source=s_q&hl=ru&geocode=&z=12&q=");
    const QString lat = QStringLiteral("N55.7500000"), lon = QStringLiteral("W37.5000000");
    // Both orders are accepted, since MapLink joins the two texts with a plus as they come and
    // does not sort them.
    EXPECT_EQ(TReportSheetExporter::MapLink(lat, lon), query + lat + u'+' + lon);
    EXPECT_EQ(TReportSheetExporter::MapLink(lon, lat), query + lon + u'+' + lat);
    EXPECT_EQ(TReportSheetExporter::MapLink(QString(), QString()), query + u'+');
    // The ampersand would start a parameter of its own in the link's query, so a text that is not
    // purely a coordinate is dropped, leaving its side of the plus empty.
    EXPECT_EQ(TReportSheetExporter::MapLink(QStringLiteral("N55.75&z=1"), lon), query + u'+' + lon);
    EXPECT_EQ(TReportSheetExporter::MapLinkTip(), QStringLiteral("Click to display the location on the Google map"));
}

TEST_F(ReportSheetFrameTest, EveryRowStartsWithEmptyCellsUnlessTheyAreKept) {
    // The second place has neither a tag nor a Kind view, so whatever its row holds beyond "Road"
    // can only come from the row before.
    const QList<TReportView> views = {View("Place", "Depot", Desktop("37.5;55.75")), View("Kind", "parking"),
                                      View("End"), View("Place", "Road"), View("End")};
    QList<TSheetRow> rows = Collect(views);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].Fields, (QList<TSheetField>{{QStringLiteral("Road")}, {}, {}, {}}));
    // With the cells kept, Road's row takes over the kind and the longitude of Depot, because an
    // empty tag overwrites nothing.
    exporter.ClearCellsAfterRow = false;
    rows = Collect(views);
    EXPECT_EQ(rows[1].Text(4), QStringLiteral("parking")) << "kept cells repeat the row before";
    EXPECT_EQ(rows[1].Text(2), QStringLiteral("E37.5000000"));
}

// Both programs' files: the hidden column, the landscape page, the
// writer's row height and the link in either order.
TEST_F(ReportSheetFrameTest, HiddenColumnLandscapeRowHeightAndLinkInBothFormats) {
    for (const bool excel : {true, false}) {
        form.ExportToExcel = excel;
        // Ties the order to the format, so two passes cover both formats and both orders.
        exporter.LatitudeFirst = excel;
        QJsonObject json;
        ASSERT_NO_FATAL_FAILURE(Export({View("Place", "Depot", Desktop("37.5;55.75")), View("Kind", "parking"),
                                        View("End"), View("Place", "Road"), View("End")},
                                       json));
        const TSheet sheet(json);
        const QJsonObject columns = json["columns"].toObject();
        EXPECT_TRUE(columns["B"].toObject()["hidden"].toBool()) << excel;
        EXPECT_FALSE(columns["A"].toObject()["hidden"].toBool()) << excel;
        EXPECT_FALSE(columns["C"].toObject()["hidden"].toBool()) << excel;
        EXPECT_TRUE(json["page"].toObject()["landscape"].toBool()) << excel;
        // 17 mm is 17 / 25.4 * 72 = 48.19 points, which the .xlsx holds as 48; the .ods keeps
        // millimetres, hence the narrower tolerance.
        EXPECT_NEAR(sheet.Height(1), excel ? 48 : 17, excel ? 1 : 0.01) << "17 mm, in whole points in the .xlsx";
        EXPECT_EQ(sheet.Text(QStringLiteral("A1")), QStringLiteral("Depot"));
        const QString link = sheet.Link(QStringLiteral("A1"));
        EXPECT_TRUE(link.endsWith(excel ? QStringLiteral("q=N55.7500000+E37.5000000")
                                        : QStringLiteral("q=E37.5000000+N55.7500000")))
            << link.toStdString();
        // The place without a tag still gets its link, ending in the bare plus that MapLink gives
        // for two empty texts.
        EXPECT_TRUE(sheet.Link(QStringLiteral("A2")).endsWith(QStringLiteral("q=+"))) << "no place: no coordinates";
        EXPECT_EQ(sheet.Text(QStringLiteral("C2")), QString()) << "the kind was not given again";
    }
}

} // namespace

// Rows on pages that went to a page file give the sheet of rows on pages in memory.
TEST_F(ReportSheetFrameTest, PagesOnDiskExportTheSheetOfPagesInMemory) {
    QList<QList<TReportView>> pages;
    // One row to a page, with a different place and kind on each, so a lost, repeated or swapped
    // page would change the sheet.
    for (int p = 0; p < 12; ++p)
        pages << QList<TReportView>{View(QStringLiteral("Place"), QStringLiteral("place %1").arg(p), Desktop("37.5;55.75")),
                                    View(QStringLiteral("Kind"), QStringLiteral("kind %1").arg(p)),
                                    View(QStringLiteral("End"))};
    QJsonObject inMemory, onDisk;
    ASSERT_NO_FATAL_FAILURE(ExportPages(pages, inMemory));
    // Declared between the two exports, so that the first one runs without it.
    TSmallPageWindow small(1);
    ASSERT_NO_FATAL_FAILURE(ExportPages(pages, onDisk));
    EXPECT_EQ(onDisk, inMemory);
    const TSheet sheet(onDisk);
    // Looking for the last page's row shows that the sheets are equal because both are full, not
    // because both came out empty.
    const int last = sheet.RowOf(QStringLiteral("place 11"));
    ASSERT_GT(last, 0);
    EXPECT_EQ(sheet.Text(QStringLiteral("C%1").arg(last)), QStringLiteral("kind 11"));
}
