// The summary by days' export: the layout a template's name chooses, and
// the rows each layout collects over recorded view sequences, before
// anything is written.

#include "workstation/reports/fleetsummary/SummRepByDay.h"
#include "workstation/reports/fleetsummary/SummRepByDayExp.h"

#include "tests/workstation/core/ScopedLocalZone.h"

#include <gtest/gtest.h>

namespace {

TReportView Memo(const QString &name, const QString &text = QString()) {
    TReportView view;
    view.Name = name;
    // A null text leaves the view without any memo lines, while an empty but non-null one would
    // give it a single empty line.
    if (!text.isNull())
        view.Memo = QStringList{text};
    return view;
}

// The marker counts anywhere in the name, as in byDay2form.xml, and only with this exact case;
// names without it fall back to layout 0.
TEST(SummByDayLayout, Day2InTheNameCaseSensitivelyChoosesTheSecondLayout) {
    const struct {
        const char *name;
        int layout;
    } cases[] = {{"Day2.xml", 1}, {"byDay2form.xml", 1}, {"summaryDay2", 1}, {"day2.xml", 0},
                 {"DAY2.xml", 0}, {"", 0},               {"summarymh.xml", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TSummByDayReportFrm::ExportLayoutForTemplate(QString::fromLatin1(c.name)), c.layout) << c.name;
}

// Feeds views to the exporter by hand, in the order a report would send them, and looks at the
// rows it has gathered.
class SummByDayCollect : public ::testing::Test {
protected:
    SummByDayCollect() {
        exporter.PeriodStart = EncodeDate(2024, 3, 3) + 21 * OneHour; // 4 March 00:00 in Moscow
        // Both bounds are UTC. With Moscow three hours ahead, 6 March 20:59 becomes the 23:59:00
        // that the third header row is expected to show.
        exporter.PeriodEnd = EncodeDate(2024, 3, 6) + 20 * OneHour + 59 * OneMinute;
    }
    QList<TSheetRow> Collect(int layout, const QList<TReportView> &views) {
        exporter.Layout = layout;
        // Comes before the views, as at the start of a real export; no end call follows, so the
        // rows stay in memory.
        exporter.OnBeginDoc();
        for (const TReportView &view : views)
            exporter.OnData(0, 0, view);
        return exporter.Rows;
    }
    static QStringList Kinds(const QList<TSheetRow> &rows) {
        QStringList kinds;
        for (const TSheetRow &row : rows)
            kinds << row.Kind;
        return kinds;
    }
    static QList<TReportView> Title() {
        // The title ends in a control character that must not reach the sheet: the test expects
        // plain "By days".
        return {Memo(QStringLiteral("Memo2"), QStringLiteral("By days") + QChar(1)),
                Memo(QStringLiteral("Memo15"), QStringLiteral("Start:")), Memo(QStringLiteral("Memo7"), QStringLiteral("now"))};
    }
    // A day band of the built-in template, its cells numbered by day.
    static QList<TReportView> ByDayLine(int day, bool withPark = true) {
        // In the order of the sheet's columns, which is not numeric: 39 stands between 24 and 25.
        static const int views[] = {20, 21, 22, 23, 24, 39, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
        QList<TReportView> line;
        // Leaving out Memo24 does not renumber the rest. On day 2 the text 2.4 is missing and
        // Memo39 still carries 2.5, so a shifted column would show.
        for (int cell = 0; cell < 16; ++cell)
            if (withPark || views[cell] != 24)
                line << Memo(QStringLiteral("Memo%1").arg(views[cell]), QStringLiteral("%1.%2").arg(day).arg(cell));
        // Each day band ends with this view, which has no text of its own.
        line << Memo(QStringLiteral("X1"));
        return line;
    }

    // Declared ahead of the exporter, so the zone is already in force when the exporter is built
    // and used.
    TScopedLocalZone zone{QTimeZone(QByteArrayLiteral("Europe/Moscow"))};
    TComForm form{nullptr, {}, nullptr, nullptr, QString(), {}};
    TCommReportByDayExp exporter{&form, QStringLiteral("r0")};
};

TEST_F(SummByDayCollect, TheBuiltInTemplatesRows) {
    QList<TReportView> views = Title();
    views << Memo(QStringLiteral("Memo19"), QStringLiteral("Division:"))
          << Memo(QStringLiteral("Memo52"), QStringLiteral("North ^depot"));
    for (const char *object : {"Truck", "Car"}) {
        views << Memo(QStringLiteral("Memo42"), QStringLiteral("Name: ") + QString::fromLatin1(object))
              << Memo(QStringLiteral("Memo3"), QStringLiteral("Date")) << Memo(QStringLiteral("Memo14"), QStringLiteral("Parking"));
        views << ByDayLine(1) << ByDayLine(2, false);
    }
    const QList<TSheetRow> rows = Collect(0, views);
    // Nine rows of title and division, then seven for each object: the heading, its surrounding
    // rows, the column titles and two days. That makes 9 + 7 + 7 = 23.
    EXPECT_EQ(Kinds(rows), (QStringList{"", "1", "4", "8", "", "", "9", "9", "9",       //
                                        "", "h", "", "", "3", "2", "2",                 //
                                        "", "h", "", "", "3", "2", "2"}));
    ASSERT_EQ(rows.size(), 23);
    EXPECT_EQ(rows[1].Text(1), QStringLiteral("By days"));
    // The period comes from PeriodStart and PeriodEnd, converted to local time; no view carries
    // it.
    EXPECT_EQ(rows[2].Text(2), QStringLiteral("04.03.24 00:00:00"));
    EXPECT_EQ(rows[3].Text(2), QStringLiteral("06.03.24 23:59:00"));
    EXPECT_EQ(rows[8].Text(1), QStringLiteral("North ^depot")) << "a caret arrives intact";
    EXPECT_EQ(rows[10].Text(1), QStringLiteral("Name: Truck"));
    EXPECT_EQ(rows[10].Fields.size(), 6);
    const TSheetRow &first = rows[14];
    // One field more than the sixteen views fill; the last stays empty.
    EXPECT_EQ(first.Fields.size(), 17);
    for (int cell = 0; cell < 16; ++cell)
        EXPECT_EQ(first.Text(cell + 1), QStringLiteral("1.%1").arg(cell)) << cell;
    EXPECT_EQ(first.Text(17), QString());
    EXPECT_EQ(rows[15].Text(5), QString()) << "a day without Memo24 gets an empty E, not the day before's";
    // The cell after the gap keeps its column, so the missing parking text does not pull the
    // others to the left.
    EXPECT_EQ(rows[15].Text(6), QStringLiteral("2.5"));
    EXPECT_EQ(rows[22].Text(5), QString());
}

TEST_F(SummByDayCollect, Day2HeaderCarriesAllTenTextsWhateverTheirOrder) {
    const auto header = [] {
        QList<TReportView> band;
        // Eleven texts go in and ten come out: "Speed" is the title above Average and Maximal and
        // is not among the row's fields. The views are out of numeric order, so their names must
        // decide the field.
        for (const auto &[view, text] : std::vector<std::pair<int, const char *>>{
                 {1, "No"}, {3, "Date"}, {4, "Work"}, {6, "Mileage"}, {8, "Engine"}, {9, "Per 100"},
                 {41, "By norm"}, {30, "Speed"}, {18, "Average"}, {11, "Maximal"}, {14, "Drivers"}})
            band << Memo(QStringLiteral("Memo%1").arg(view), QString::fromLatin1(text));
        return band;
    };
    const auto day = [](int n) {
        QList<TReportView> band;
        const int views[] = {10, 20, 13, 24, 39, 25, 26, 27, 29, 32};
        for (int cell = 0; cell < 10; ++cell)
            band << Memo(QStringLiteral("Memo%1").arg(views[cell]), QStringLiteral("%1.%2").arg(n).arg(cell + 1));
        band << Memo(QStringLiteral("X1"));
        return band;
    };
    QList<TReportView> views = Title();
    views << Memo(QStringLiteral("Memo52"), QStringLiteral("North"));
    for (const char *object : {"Truck", "Car"})
        views << Memo(QStringLiteral("Memo42"), QString::fromLatin1(object)) << header() << day(1) << day(2);
    const QList<TSheetRow> rows = Collect(1, views);
    // Day2 has one row fewer for each object than the built-in layout: 9 + 6 + 6 = 21.
    EXPECT_EQ(Kinds(rows), (QStringList{"", "1", "4", "8", "", "", "9", "9", "9", //
                                        "", "h", "", "3", "2", "2",               //
                                        "", "h", "", "3", "2", "2"}));
    ASSERT_EQ(rows.size(), 21);
    const QStringList texts{"No", "Date", "Work", "Mileage", "Engine", "Per 100", "By norm", "Average", "Maximal", "Drivers"};
    // The title rows of the truck and of the car, six rows apart; the second shows that the header
    // is gathered afresh for each object.
    for (int object : {12, 18}) {
        for (int field = 1; field <= 10; ++field)
            EXPECT_EQ(rows[object].Text(field), texts[field - 1]) << object << " " << field;
    }
    // A day's texts start at field 2, so the tenth one, the drivers, lands in field 11.
    EXPECT_EQ(rows[13].Text(2), QStringLiteral("1.1"));
    EXPECT_EQ(rows[13].Text(11), QStringLiteral("1.10"));
    EXPECT_EQ(rows[19].Text(11), QStringLiteral("1.10")) << "the drivers of the car's day";
}

// An unknown layout must not fall back to either of the two: even the title rows are left out,
// though the same views fill layout 0.
TEST_F(SummByDayCollect, ALayoutOutsideTheTwoCollectsNothing) {
    QList<TReportView> views = Title();
    views << ByDayLine(1);
    EXPECT_TRUE(Collect(2, views).isEmpty());
}

} // namespace
