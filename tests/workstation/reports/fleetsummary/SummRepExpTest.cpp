// The fleet summary export's collection over recorded view sequences: the
// rows each layout gathers, before anything is written.

#include "workstation/reports/fleetsummary/SummRepExp.h"

#include "platform/datetime/DateTimeFormat.h"
#include "tests/workstation/core/ScopedLocalZone.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace {

// Feeds recorded report views to one exporter and compares the rows it collects with rows spelled
// out by hand, so no sheet is involved. Memo builds a view, OneGroupOfTwo strings views into a
// small report from a Layouts entry, and Collect runs them through OnBeginDoc and OnData and
// returns the exporter's Rows. The exporter lives as long as one test, so a second Collect in the
// same test also shows whether state leaks from one export into the next. Text() counts a row's
// fields from 1, while Fields counts from 0.
TReportView Memo(const QString &name, const QStringList &lines = {}) {
    TReportView view;
    view.Name = name;
    view.Memo = lines;
    return view;
}

// Each layout's data views by cell, as the layouts read them.
struct TLayoutViews {
    int layout;
    const char *headerView;
    bool labelLine; // "Memo19" starts the group line
    // The view that closes an object's row. In layout 6 it is Memo26, which also fills cell 4; in
    // the other entries it is Line11, which fills no cell.
    const char *rowEnd;
    const char *objectKind;
    // The full width of an object row, which may exceed the cells listed: layout 5 has 10 fields
    // but views for 8, and the last two stay empty.
    int fields;
    // Keyed by field index from 0. The map's key order is also the order in which OneGroupOfTwo
    // feeds the views.
    std::map<int, const char *> cells;
};

// Layouts 3 and 4 have no entry here; of these two, just the headings are checked, in
// HeaderTextsOfTheLayouts.
const TLayoutViews Layouts[] = {
    {0, "Memo14", false, "Line11", "2", 17,
     {{0, "Memo20"}, {1, "Memo21"}, {2, "Memo22"}, {3, "Memo23"}, {4, "Memo24"}, {5, "Memo39"}, {6, "Memo25"},
      {7, "Memo26"}, {8, "Memo27"}, {9, "Memo28"}, {10, "Memo29"}, {11, "Memo30"}, {12, "Memo31"},
      {13, "Memo32"}, {14, "Memo33"}, {15, "Memo34"}, {16, "Memo8"}}},
    {1, "Memo14", false, "Line11", "|", 17,
     {{0, "Memo20"}, {1, "Memo21"}, {2, "Memo22"}, {3, "Memo23"}, {4, "Memo9"}, {5, "Memo26"}, {6, "Memo27"},
      {7, "Memo28"}, {8, "Memo29"}, {9, "Memo30"}, {10, "Memo31"}, {11, "Memo34"}, {12, "Memo42"},
      {13, "Memo45"}, {14, "Memo44"}, {15, "Memo43"}}},
    {2, "Memo14", false, "Line11", "!", 18,
     {{0, "Memo20"}, {1, "Memo21"}, {2, "Memo22"}, {3, "Memo23"}, {4, "Memo24"}, {5, "Memo39"}, {6, "Memo25"},
      {7, "Memo42"}, {8, "Memo26"}, {9, "Memo27"}, {10, "Memo28"}, {11, "Memo29"}, {12, "Memo30"},
      {13, "Memo31"}, {14, "Memo32"}, {15, "Memo33"}, {16, "Memo34"}}},
    {5, "Memo11", true, "Line11", "?", 10,
     {{0, "Memo20"}, {1, "Memo22"}, {2, "Memo23"}, {3, "Memo44"}, {4, "Memo9"}, {5, "Memo26"}, {6, "Memo27"},
      {7, "Memo34"}}},
    {6, "Memo11", true, "Memo26", "@", 7,
     {{0, "Memo20"}, {1, "Memo8"}, {2, "Memo6"}, {3, "Memo25"}, {4, "Memo26"}, {5, "Memo34"}}},
};

class SummRepExpTest : public ::testing::Test {
protected:
    SummRepExpTest() {
        exporter.PeriodStart = EncodeDate(2024, 3, 4) + 21 * OneHour; // 5 March 00:00 in Moscow
        // 20:59 UTC plus Moscow's three hours prints as 23:59 of the same day. Both ends depend on
        // the zone member below.
        exporter.PeriodEnd = EncodeDate(2024, 3, 5) + 20 * OneHour + 59 * OneMinute;
    }
    // The rows of an export of the views in the layout.
    QList<TSheetRow> Collect(int layout, const QList<TReportView> &views) {
        exporter.Layout = layout;
        // Comes after Layout is set and before the first view. Tests that call Collect twice
        // expect it to start again with no rows and no half-filled cells.
        exporter.OnBeginDoc();
        for (const TReportView &view : views)
            exporter.OnData(0, 0, view);
        // Returned as a copy, so the result of one Collect can still be compared after the next
        // one has run.
        return exporter.Rows;
    }
    static QList<TSheetField> Empty(int count) { return QList<TSheetField>(count); }
    static TSheetRow Row(const QString &kind, const QStringList &texts) {
        TSheetRow row{kind, {}};
        for (const QString &text : texts)
            row.Fields << TSheetField{text};
        return row;
    }
    // One group of two objects in a template of the layout's views: the
    // title, the group band, the heading band and two object bands.
    static QList<TReportView> OneGroupOfTwo(const TLayoutViews &layout) {
        // The character 1 that ends the title line must be gone from the collected title, which is
        // expected as plain "Summary".
        QList<TReportView> views{Memo(QStringLiteral("Memo2"), {QStringLiteral("Summary") + QChar(1)})};
        if (layout.labelLine)
            views << Memo(QStringLiteral("Memo19"), {QStringLiteral("Division:")});
        views << Memo(QStringLiteral("Memo52"), {QStringLiteral("North, depot")});
        views << Memo(QString::fromLatin1(layout.headerView), {QStringLiteral("heading")});
        for (int object = 1; object <= 2; ++object) {
            // The row-ending view is held back to the end of the band. Fed in cell order, Memo26
            // would close layout 6's row before Memo34 had filled cell 5.
            for (const auto &[cell, view] : layout.cells)
                if (QLatin1String(view) != QLatin1String(layout.rowEnd))
                    views << Memo(QString::fromLatin1(view), {QStringLiteral("%1.%2").arg(view).arg(object)});
            // Line11 gets a text as well, "Line11.1", which must turn up in no field, whereas
            // "Memo26.1" is expected in cell 4 of layout 6.
            views << Memo(QString::fromLatin1(layout.rowEnd),
                          {QStringLiteral("%1.%2").arg(layout.rowEnd).arg(object)});
        }
        return views;
    }

    // Declared ahead of the exporter, so it is constructed before it and destroyed after it.
    TScopedLocalZone zone{QTimeZone(QByteArrayLiteral("Europe/Moscow"))};
    TCommReportExp exporter{nullptr, QStringLiteral("/tmp/r0")};
};

TEST_F(SummRepExpTest, EachLayoutCollectsTheTitleGroupHeaderAndObjectRows) {
    for (const TLayoutViews &layout : Layouts) {
        SCOPED_TRACE(layout.layout);
        const QList<TSheetRow> rows = Collect(layout.layout, OneGroupOfTwo(layout));
        // Six rows for the title, three for the group, three for the heading and one for each
        // object: 6 + 3 + 3 + 2 = 14.
        ASSERT_EQ(rows.size(), 14);
        EXPECT_EQ(rows[0], (TSheetRow{QString(), Empty(3)}));
        EXPECT_EQ(rows[1].Kind, QStringLiteral("1"));
        EXPECT_EQ(rows[1].Text(1), QStringLiteral("Summary"));
        // The export time is taken from the clock, so its shape is checked and not its value.
        EXPECT_TRUE(rows[1].Text(3).contains(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d$"))))
            << "the export time";
        EXPECT_EQ(rows[2], Row(QStringLiteral("4"), {QStringLiteral("Period start:"),
                                                      QStringLiteral("05.03.24 00:00:00"), {}, {}}));
        EXPECT_EQ(rows[3], Row(QStringLiteral("8"), {QStringLiteral("Period end:"),
                                                      QStringLiteral("05.03.24 23:59:00"), {}, {}}));
        EXPECT_EQ(rows[4], TSheetRow{});
        EXPECT_EQ(rows[5], (TSheetRow{QString(), Empty(5)}));
        EXPECT_EQ(rows[6], (TSheetRow{QStringLiteral("9"), Empty(6)}));
        EXPECT_EQ(rows[7], rows[6]);
        EXPECT_EQ(rows[8], Row(QStringLiteral("9"), {QStringLiteral("North, depot")}));
        EXPECT_EQ(rows[9], (TSheetRow{QString(), Empty(5)}));
        EXPECT_EQ(rows[10], rows[9]);
        EXPECT_EQ(rows[11].Kind, TCommReportExp::HeaderKind(layout.layout));
        EXPECT_EQ(rows[11].Text(1), QStringLiteral("Name"));
        for (int object = 1; object <= 2; ++object) {
            QStringList fields;
            for (int cell = 0; cell < layout.fields; ++cell) {
                const auto view = layout.cells.find(cell);
                // A cell without a view is expected empty, such as cell 16 of layout 1 or cells 8
                // and 9 of layout 5.
                fields << (view == layout.cells.end() ? QString() : QStringLiteral("%1.%2").arg(view->second).arg(object));
            }
            // Objects count from 1, which puts them in rows 12 and 13, right after the heading in
            // row 11.
            EXPECT_EQ(rows[11 + object], Row(QString::fromLatin1(layout.objectKind), fields)) << object;
        }
    }
}

TEST_F(SummRepExpTest, HeaderTextsOfTheLayouts) {
    const auto header = [this](int layout) {
        // A heading view alone gives two blank rows and then the heading, at index 2. Were there
        // fewer rows, value() would return an empty row and the checks below would fail without a
        // crash.
        return Collect(layout, {Memo(QString::fromLatin1(layout >= 5 ? "Memo11" : "Memo14"))}).value(2);
    };
    EXPECT_EQ(header(0).Fields.size(), 13);
    EXPECT_EQ(header(0).Text(13), QStringLiteral("Remarks"));
    EXPECT_EQ(header(1).Fields.size(), 15);
    EXPECT_EQ(header(1).Text(10), QStringLiteral("Parking "));
    EXPECT_EQ(header(5).Fields.size(), 8);
    EXPECT_EQ(header(6).Text(2), QStringLiteral("Odometer at departure"));
    const struct {
        int layout;
        const char *sixth, *seventh;
    } wide[] = {{2, "Engine hours", "Fuel used per engine hour"},
                {3, "Fuel used per 100 km", "Расход, включая стоянки, л./100 км"},
                {4, "Fuel used per 100 km", "Fuel used per engine hour"}};
    for (const auto &w : wide) {
        const TSheetRow row = header(w.layout);
        // Layouts 2 to 4 share this heading kind and the width of 14, so the sixth and seventh
        // texts are what tells them apart here.
        EXPECT_EQ(row.Kind, QStringLiteral("&"));
        EXPECT_EQ(row.Fields.size(), 14);
        EXPECT_EQ(row.Text(6), QString::fromUtf8(w.sixth)) << w.layout;
        EXPECT_EQ(row.Text(7), QString::fromUtf8(w.seventh)) << w.layout;
    }
}

TEST_F(SummRepExpTest, ALayoutOutsideOneToSixCollectsAsLayoutZero) {
    const QList<TReportView> views = OneGroupOfTwo(Layouts[0]);
    QList<TSheetRow> seven = Collect(7, views), zero = Collect(0, views);
    // The two exports may fall in different seconds, so the stamp is blanked on both sides.
    // Fields[2] is the field that Text(3) reads.
    seven[1].Fields[2] = zero[1].Fields[2] = TSheetField{}; // the export times
    EXPECT_EQ(seven, zero);
    // The row count is compared and not the rows, as this result still carries its own export
    // time.
    EXPECT_EQ(Collect(-1, views).size(), zero.size());
}

TEST_F(SummRepExpTest, ATwoLineTitleKeepsItsLineBreakAndTheDocumentTitleJoinsThem) {
    const QList<TSheetRow> rows =
        Collect(0, {Memo(QStringLiteral("Memo2"), {QStringLiteral("Fleet") + QChar(1), QStringLiteral("summary")})});
    // The cell joins the lines with CR LF and the document title with a space; the character 1
    // ends up in neither.
    EXPECT_EQ(rows[1].Text(1), QStringLiteral("Fleet\r\nsummary"));
    EXPECT_EQ(exporter.Title, QStringLiteral("Fleet summary"));
}

TEST_F(SummRepExpTest, EachEndOfRowGivesARow) {
    const QList<TSheetRow> rows = Collect(0, {Memo(QStringLiteral("Memo20"), {QStringLiteral("Truck")}),
                                              Memo(QStringLiteral("Line11")), Memo(QStringLiteral("Line11"))});
    // The second Line11 follows the first with no data view between them and must still give a
    // row, an empty one.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Text(1), QStringLiteral("Truck"));
    EXPECT_EQ(rows[1].Kind, QStringLiteral("2"));
    EXPECT_EQ(rows[1].Text(1), QString()) << "a row takes only the views since the row before";
}

TEST_F(SummRepExpTest, NoCellOutlivesItsRowOrItsExport) {
    // A heading named like a data view, before the header view.
    const QList<TSheetRow> rows = Collect(
        0, {Memo(QStringLiteral("Memo8"), {QStringLiteral("Spent fuel")}), Memo(QStringLiteral("Memo6"), {QStringLiteral("Fueled")}),
            Memo(QStringLiteral("Memo14")), Memo(QStringLiteral("Memo20"), {QStringLiteral("Truck")}),
            Memo(QStringLiteral("Line11")), Memo(QStringLiteral("Memo20"), {QStringLiteral("Car")}),
            Memo(QStringLiteral("Memo34"), {QStringLiteral("12")})});
    // Three heading rows and the truck. No Line11 follows the car, so its cells are filled but
    // never become a row; the next export must not inherit them.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[3].Text(17), QString()) << "the heading stays in its band";

    // A second export in a layout whose cell 16 no view fills.
    const QList<TSheetRow> next = Collect(1, {Memo(QStringLiteral("Memo20"), {QStringLiteral("Van")}), Memo(QStringLiteral("Line11"))});
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next[0], Row(QStringLiteral("|"), {QStringLiteral("Van"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}))
        << "the car's mileage of the first export is gone";
}

TEST_F(SummRepExpTest, TheGroupLineTakesItsOwnBandsNameWhicheverComesFirst) {
    for (int layout : {5, 6}) {
        SCOPED_TRACE(layout);
        // The label Memo19 comes before the name in the first group and after it in the second.
        // The line can therefore be made neither at the label alone nor from a name left over from
        // the group before.
        const QList<TSheetRow> rows = Collect(
            layout, {Memo(QStringLiteral("Memo19")), Memo(QStringLiteral("Memo52"), {QStringLiteral("A^B, C")}),
                     Memo(QStringLiteral("Memo20"), {QStringLiteral("Truck")}), Memo(QString::fromLatin1(layout == 5 ? "Line11" : "Memo26")),
                     Memo(QStringLiteral("Memo52"), {QStringLiteral("South")}), Memo(QStringLiteral("Memo19"))});
        // Each group gives three rows, its line last, and the truck gives one: 3 + 1 + 3 = 7, with
        // the group lines at 2 and 6.
        ASSERT_EQ(rows.size(), 7);
        EXPECT_EQ(rows[2], Row(QStringLiteral("9"), {QStringLiteral("A^B, C")}));
        EXPECT_EQ(rows[3].Text(1), QStringLiteral("Truck"));
        EXPECT_EQ(rows[6], Row(QStringLiteral("9"), {QStringLiteral("South")}));
    }
}

} // namespace
