/*
 * Prints the speeding report from its real template and compares the text of each view by name.
 * Prepare feeds a list of objects with ready-made episodes through two datasets and
 * TOverVelEvents, which all work on one shared TOverVelState. It then collects the printed texts
 * and the tags of Memo14. Times go in as UTC and are expected in a fixed local zone three hours
 * ahead. A test sets zoneNames or lookup before it calls Prepare, which reads both on each call.
 */
#include "workstation/reports/safety/OverVelEvents.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/report/MemoLayout.h"
#include "platform/report/Report.h"
#include "workstation/core/TimeConversion.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const TDateTime Day = EncodeDate(2024, 3, 5);

// The excess is taken as given and not worked out from the top, so the caller keeps the two in
// step, as 87.5 and 27.5 for a limit of 60. The minute may be at most 58, because the end lies in
// the next one.
TOverSpeedRow Episode(int minute, double top, double delta) {
    TOverSpeedRow row;
    row.STARTTIME = Day + EncodeTime(6, minute, 0);
    row.ENDTIME = Day + EncodeTime(6, minute + 1, 30);
    row.MAX_VEL = top;
    row.DELTA = delta;
    row.X = 37.5;
    row.Y = 55.75;
    return row;
}

using TObjects = std::vector<std::pair<QString, TOverSpeedRows>>;

class OverVelEvents : public ::testing::Test {
protected:
    // The zone is set outside the fixture object, so TearDown must put the system's zone back or
    // later tests would run in this one.
    void SetUp() override { SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Moscow"))); } // UTC+3 all year
    void TearDown() override { SetLocalTimeZone(QTimeZone::systemTimeZone()); }

    // The real template prepared over the objects in turn: each view's
    // printed text by name (several joined by "|"), and each Memo14's tag.
    QMap<QString, QString> Prepare(const TObjects &objects) {
        // Both datasets and the events work on this one object. Changing it between records is
        // what moves the report to the next object, so it must outlive them all.
        TOverVelState state;
        state.PeriodStart = Day + EncodeTime(6, 0, 0);
        state.PeriodEnd = Day + EncodeTime(20, 59, 59);
        state.MaxVel = 60;
        state.ZoneNames = zoneNames;
        TOverVelObjectsSet objectsSet(state);
        objectsSet.RangeEndCount = -1;
        objectsSet.OnCheckEOF = [&](bool &eof) { eof = objectsSet.RecNo() > int(objects.size()); };
        // Takes an index from 0. An index past the last object leaves the state as it is instead
        // of reading beyond the list.
        const auto turn = [&](int index) {
            if (index < int(objects.size()))
                std::tie(state.ObjectName, state.Rows) = objects[std::size_t(index)];
        };
        objectsSet.OnFirst = [&] { turn(0); };
        objectsSet.OnNext = [&] { turn(objectsSet.RecNo()); };
        TOverVelRowsDataset rows(state);
        TOverVelEvents events(state, rows);
        // Set by hand, so that the expected "27,5" does not depend on the machine's settings.
        events.DecimalSeparator = u',';
        events.Places.Lookup = lookup;
        TReport report;
        report.LoadTemplate(TOverVelEvents::TemplateFile());
        report.AddDataset(&objectsSet);
        report.AddDataset(&rows);
        // The handlers refer to local objects and are called from PrepareReport, so they must be
        // attached before it and are of no use after this function.
        report.OnBeginDoc = [&events] { events.BeginDoc(); };
        report.OnGetValue = [&events](const QString &name, TReportValue &value) { events.GetValue(name, value); };
        report.OnBeforePrint = [&events](QStringList &memo, TReportView &view) { events.BeforePrint(memo, view); };
        report.OnBeginBand = [&](TReportBand &band, bool &visible) { events.BeginBand(report, band, visible); };
        report.PrepareReport();
        QMap<QString, QString> texts;
        // A test may call Prepare several times, and the tags must be those of the last call.
        tags.clear();
        for (const TPreparedPage &page : report.Prepared().Pages)
            for (const TReportView &view : page.Views) {
                // Asking whether the name is present, not whether its text is empty, keeps the
                // place of an empty view: an empty text followed by "x" gives "|x". The trimming
                // also removes a space left at the end of a line when no name follows.
                texts.insert(view.Name, texts.value(view.Name) + (texts.contains(view.Name) ? "|" : "") +
                                            view.Memo.join(u' ').remove(ParagraphEnd).trimmed());
                if (view.Name == QLatin1String("Memo14"))
                    tags << view.Tag;
            }
        return texts;
    }

    QStringList zoneNames;
    // Latitude comes first here, while the row stores X = 37.5 and Y = 55.75, so a swapped pair
    // would show in the text.
    TPlaceCache::TLookup lookup = [](double lat, double lon) {
        return QStringLiteral("near %1 %2").arg(lat).arg(lon);
    };
    QStringList tags;
};

TEST_F(OverVelEvents, TheTitleThePeriodInLocalTimeAndTheEpisodes) {
    const QString format = ShortDateFormat() + u' ' + LongTimeFormat();
    const QMap<QString, QString> page = Prepare({{"Truck", {Episode(10, 87.5, 27.5), Episode(20, 80, 20)}}});
    EXPECT_EQ(page.value("Memo2"), "Speeding");
    // The period starts at 6:00 UTC and prints as 9:00; its end at 20:59:59 prints as 23:59:59.
    EXPECT_EQ(page.value("Memo16"), FormatDateTime(format, Day + EncodeTime(9, 0, 0)));
    EXPECT_EQ(page.value("Memo12"), FormatDateTime(format, Day + EncodeTime(23, 59, 59)));
    EXPECT_EQ(page.value("Memo18"), "60");
    EXPECT_EQ(page.value("RoundRect1"), "Object: Truck");
    EXPECT_EQ(page.value("Memo1"), "1|2");
    EXPECT_EQ(page.value("Memo19"), FormatDateTime(format, Day + EncodeTime(9, 10, 0)) + "|" +
                                        FormatDateTime(format, Day + EncodeTime(9, 20, 0)));
    EXPECT_EQ(page.value("Memo10").section(u'|', 0, 0), FormatDateTime(format, Day + EncodeTime(9, 11, 30)));
    EXPECT_EQ(page.value("Memo21"), "87.5|80") << "at most two decimals, a point";
    EXPECT_EQ(page.value("Memo20"), "27.5|20");
    EXPECT_EQ(page.value("Memo14"), "near 55.75 37.5|near 55.75 37.5");
    // The tag holds X, Y and the top speed, the coordinates with ten decimals and the speed with
    // one. It uses the separator given to the events, unlike the printed speeds above, which have
    // a point.
    EXPECT_EQ(tags, (QStringList{"37,5000000000;55,7500000000;87,5", "37,5000000000;55,7500000000;80,0"}));
    EXPECT_EQ(page.value("Memo3"), "Total violations: 2");
    EXPECT_EQ(page.value("Memo8"), "Highest speed over the limit, km/h: 27,5");
    EXPECT_EQ(page.value("Memo5"), "Most violations (2) at Truck");
    EXPECT_EQ(page.value("Memo22"), "Highest speed over the limit (27,5 km/h) at Truck");
    EXPECT_EQ(page.value("Memo23"), "1");
    // Without a filter the views must be absent altogether; an empty text would not do.
    EXPECT_FALSE(page.contains("Memo26")) << "no filter";
    EXPECT_FALSE(page.contains("Memo27")) << "no filter";
}

// The first object to reach a count or an excess keeps it; an object
// without episodes printed first is the top with 0, as the count starts below it.
TEST_F(OverVelEvents, TheOverallTopsKeepTheFirstObject) {
    // In the first case both objects reach 2 episodes and an excess of 10, in opposite order, and
    // A stays. In the second, B wins with 2 against 1 and 11 against 10. In the last, a count of 0
    // is enough to name Idle, but an excess of 0 names nobody, so the line ends after "at".
    const struct {
        const char *name;
        TObjects objects;
        const char *count, *excess;
    } cases[] = {
        {"equal counts and excess",
         {{"A", {Episode(1, 70, 10), Episode(3, 65, 5)}}, {"B", {Episode(5, 65, 5), Episode(7, 70, 10)}}},
         "Most violations (2) at A", "Highest speed over the limit (10,0 km/h) at A"},
        {"a later object above", {{"A", {Episode(1, 70, 10)}}, {"B", {Episode(5, 65, 5), Episode(7, 71, 11)}}},
         "Most violations (2) at B", "Highest speed over the limit (11,0 km/h) at B"},
        {"no episodes first", {{"Idle", {}}, {"Parked", {}}}, "Most violations (0) at Idle",
         "Highest speed over the limit (0,0 km/h) at"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each call starts from a new state, so the tops of one case cannot reach the next.
        const QMap<QString, QString> page = Prepare(c.objects);
        EXPECT_EQ(page.value("Memo5"), c.count);
        EXPECT_EQ(page.value("Memo22"), c.excess);
    }
    const QMap<QString, QString> idle = Prepare({{"Idle", {}}});
    EXPECT_EQ(idle.value("RoundRect1"), "Object: Idle");
    EXPECT_EQ(idle.value("Memo3"), "Total violations: 0") << "the footer of an object without episodes";
    EXPECT_EQ(idle.value("Memo8"), "Highest speed over the limit, km/h: 0,0");
}

TEST_F(OverVelEvents, TheGeofenceLineOnlyWithAFilter) {
    // The brackets belong to the name and must be printed as they stand.
    zoneNames = {"Depot", "[Port]"};
    const QMap<QString, QString> page = Prepare({{"Truck", {Episode(10, 87.5, 27.5)}}});
    EXPECT_EQ(page.value("Memo27"), "Фильтр по геозонам:");
    EXPECT_EQ(page.value("Memo26"), "Depot; [Port]");
}

TEST_F(OverVelEvents, APlaceThatFailsIsLeftEmpty) {
    // The return type has to be written out: a body that just throws would be taken as returning
    // nothing and would not fit the lookup's type.
    lookup = [](double, double) -> QString { throw std::runtime_error("no service"); };
    const QMap<QString, QString> page = Prepare({{"Truck", {Episode(10, 87.5, 27.5)}}});
    // value() also gives an empty text for a missing name, so this line is what proves that the
    // view was printed.
    EXPECT_TRUE(page.contains("Memo14"));
    EXPECT_EQ(page.value("Memo14"), "");
    // The failed place must not take the rest of its row with it.
    EXPECT_EQ(page.value("Memo21"), "87.5");
}

} // namespace
