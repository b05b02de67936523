// The events report's session, selections, filter and failures through the
// report window (embedded engine, and once through the server on loopback).

#include "tests/support/FirebirdSandbox.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "tests/workstation/reports/events/EventsFixture.h"

#include <cmath>

namespace {

using namespace EventsTest;
using EventsReport = TEventsFixture;

TEST_F(EventsReport, EachRunRegistersOneSessionWithItsCheckedSourcesAndSelectsOncePerObject) {
    Open({TruckIndex, CarIndex, StationaryIndex, SilentIndex}, EngineAndTimeLoss);
    // The counters follow the statements run: one session, one row for each of the two checked
    // sources, and one selection for each of the four objects.
    EXPECT_EQ(sessions, 1);
    EXPECT_EQ(sources, 2);
    EXPECT_EQ(selects, 4);
    // The number is kept to show that the second run, in the same window, registers a session of
    // its own.
    const int first = Form().ReportSession;
    EXPECT_EQ(SessionSources(first), (QStringList{"4/1000", "9/550"}));
    EXPECT_FALSE(Form().Transaction.Active());
    EXPECT_EQ(Printed().size(), 4u);

    // The counters add up over the whole test, so they are cleared to count the second run alone.
    sessions = sources = selects = 0;
    RunAgain({TruckIndex, CarIndex, StationaryIndex, SilentIndex}, {});
    EXPECT_EQ(sessions, 1);
    EXPECT_EQ(sources, 0) << "no source checked: no row";
    EXPECT_EQ(selects, 4) << "the objects are asked all the same";
    EXPECT_NE(Form().ReportSession, first);
    EXPECT_TRUE(SessionSources(Form().ReportSession).isEmpty());
    EXPECT_FALSE(Form().Transaction.Active());
    for (const auto &[object, rows] : Printed())
        EXPECT_TRUE(rows.empty()) << object.toStdString();
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join('\n').toStdString();
}

TEST_F(EventsReport, TheTrucksEngineAndTimeLossRowsInLocalTimeAndNavigationOnlyWhenChecked) {
    Open({TruckIndex, SilentIndex}, EngineAndTimeLoss);
    auto printed = Printed();
    const std::vector<TPrintedEvent> &truck = printed[Name(TruckIndex)];
    QStringList ons, others;
    for (const TPrintedEvent &row : truck) {
        // The engine's starts are set apart so that their times can be compared as a complete
        // list, while the remaining rows are only checked for their kind.
        if (row.Text == QStringLiteral("Двигатель включен"))
            ons << row.Time;
        else
            others << row.Time + u' ' + row.Text;
        EXPECT_FALSE(row.Text.startsWith(QStringLiteral("Навигация"))) << row.Text.toStdString();
    }
    // UTC 07:00, 08:00 and 09:30 in Moscow time, in the desktop's format.
    EXPECT_EQ(ons, (QStringList{"05.03.2024 10:00:00", "05.03.2024 11:00:00", "05.03.2024 12:30:00"}));
    EXPECT_TRUE(others.contains(QStringLiteral("05.03.2024 14:00:00 Нет данных от трекера 30 мин.")))
        << others.join(" / ").toStdString();
    for (const QString &other : others)
        EXPECT_TRUE(other.endsWith(QStringLiteral("Двигатель выключен")) || other.contains(QStringLiteral("трекера")))
            << other.toStdString();
    // The count is compared with the fixture's own events, so a row lost or printed twice shows
    // even when its text looks right.
    EXPECT_EQ(truck.size(), TruckEngineAndTimeLoss().size());
    EXPECT_TRUE(printed[Name(SilentIndex)].empty()) << "an object without events prints its heading only";

    // The same truck with one more source: the navigation rows that were absent above must now
    // appear, which shows that the check decides and not a lack of such events.
    RunAgain({TruckIndex}, EngineAndTimeLoss + QStringList{QStringLiteral("Navigator")});
    int navigation = 0;
    auto again = Printed();
    for (const TPrintedEvent &row : again[Name(TruckIndex)])
        navigation += row.Text.startsWith(QStringLiteral("Навигация")) && row.Source == QStringLiteral("Navigator");
    EXPECT_GT(navigation, 0);
}

TEST_F(EventsReport, AZoneAroundTheDepotKeepsOnlyTheDepotsRows) {
    const TrackRow parked = FixtureTrack::Model().Track(TruckIndex).Rows.front(); // at the depot until 07:00
    map.Zones = {{1, TripsFixture::Circle(QStringLiteral("Depot"), parked.Y, parked.X, 300)}};
    Open({TruckIndex}, EngineAndTimeLoss, [](TEventsParamEditForm &dialog) {
        dialog.ZoneFilterCheckBox->setChecked(true);
        dialog.ZonesCheckListBox->item(0)->setCheckState(Qt::Checked);
    });
    // Makes sure that the geofence chosen in the dialog reached the form, before rows are counted.
    ASSERT_EQ(Form().FilterZones.size(), 1u);
    // The fixture's rows at the depot, by distance (metres on the local plane).
    int atDepot = 0, elsewhere = 0;
    for (const EventRow &row : TruckEngineAndTimeLoss()) {
        // A degree of latitude is about 111320 metres. A degree of longitude shrinks with the
        // cosine of the latitude, to half of that at 60 degrees, so dx is scaled before the
        // distance is taken.
        const double dy = (row.Y - parked.Y) * 111320, dx = (row.X - parked.X) * 111320 * std::cos(parked.Y * M_PI / 180);
        (std::hypot(dx, dy) < 300 ? atDepot : elsewhere)++;
    }
    // Both counts must be above zero, otherwise a filter that drops every row or none could still
    // match the number expected below.
    ASSERT_GT(atDepot, 0);
    ASSERT_GT(elsewhere, 0);
    EXPECT_EQ(int(Printed()[Name(TruckIndex)].size()), atDepot);
    bool named = false;
    // The name may be wrapped over several lines of the view, so the lines are put back together
    // before the search.
    for (const TReportView &view : Form().Report.Prepared().Pages.front().Views)
        named |= view.Name == QLatin1String("Memo3") && FrViewMemoText(view.Memo).contains(QStringLiteral("Depot"));
    EXPECT_TRUE(named) << "band C names the filter's geofence";
}

TEST_F(EventsReport, AStopEndsTheReportAfterTheObjectInPrint) {
    // The fixture's own handler is kept and called first, because the count of selections checked
    // below comes from it.
    const auto trace = session.OnStatement;
    session.OnStatement = [&](const QString &sql) {
        trace(sql);
        // The stop is asked for while the first object's selection is being run. That object is
        // still finished, and no selection follows for the other two.
        if (sql.contains(QLatin1String("GET_EVENTS_REP154")))
            Form().StopGeneration();
    };
    Open({TruckIndex, CarIndex, StationaryIndex}, EngineAndTimeLoss);
    EXPECT_EQ(selects, 1);
    const auto printed = Printed();
    EXPECT_EQ(printed.size(), 1u) << "no object after the one in print";
    EXPECT_FALSE(Form().Transaction.Active());
}

TEST_F(EventsReport, AFailingSelectionIsShownAndLeavesNothingOpen) {
    // The script removes the procedure that the selection calls, so connecting and registering the
    // session still work and the failure comes only at the first object. Being static, the
    // database is made once per process.
    static const QString broken = WriteFixtureDatabase(QStringLiteral("drop procedure GET_EVENTS_REP154;\ncommit;\n"));
    Reconnect(broken);
    Open({TruckIndex}, EngineAndTimeLoss);
    // The count is fatal because the message is read with front() next.
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors.front().contains(QStringLiteral("GET_EVENTS_REP154"))) << messages.Errors.front().toStdString();
    ASSERT_FALSE(statuses.isEmpty());
    // Only the last status counts: after an error the panel must not be left showing progress.
    EXPECT_EQ(statuses.back().first, -3) << "the status panel is hidden";
    EXPECT_FALSE(Form().Transaction.Active());
    EXPECT_FALSE(window->IsBusy()) << "the build's end was reported";
    EXPECT_EQ(SessionSources(Form().ReportSession), (QStringList{"4/1000", "9/550"})) << "the session stays for a rebuild";
}

TEST_F(EventsReport, ThroughTheServerOnLoopback) {
    // The database is written first and then reached through the server. Reconnect has to come
    // before Open, as the report uses the connection the fixture holds at that moment.
    static const QString served = FirebirdSandbox::Instance().ThroughServer(WriteFixtureDatabase());
    Reconnect(served);
    Open({TruckIndex}, EngineAndTimeLoss);
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join('\n').toStdString();
    // The same numbers as with the embedded engine: one object gives one session and one
    // selection.
    EXPECT_EQ(sessions, 1);
    EXPECT_EQ(selects, 1);
    EXPECT_FALSE(Printed()[Name(TruckIndex)].empty());
    EXPECT_FALSE(Form().Transaction.Active());
}

} // namespace
