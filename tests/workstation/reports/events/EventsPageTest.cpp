// The events template's values and texts as views print, over one event row
// handed in as the selection's fields would be.

#include "workstation/reports/events/EventsPage.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDatasets.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// One event row by field name.
class TEventRow : public TReportDataset {
public:
    TEventRow() : TReportDataset(QStringLiteral("MasterSet")) {}
    QHash<QString, TReportValue> Fields;
    // The row never ends and never moves, as DoFirst and DoNext do nothing. A test changes the
    // event by replacing Fields.
    bool Eof() override { return false; }
    // A name that was not set gives a default value and no failure.
    TReportValue FieldValue(const QString &name) const override { return Fields.value(name); }

protected:
    void DoFirst() override {}
    void DoNext() override {}
};

// A circle is a single point, the centre, plus a radius. Latitude comes first here, while SetEvent
// takes the longitude first.
TZone Circle(double lat, double lon, int radius) {
    TZone zone;
    zone.Name = QStringLiteral("Depot");
    zone.Type = TZone::Circle;
    zone.Points = {{lat, lon, 0}};
    zone.Radius = radius;
    return zone;
}

struct EventsPageTest : ::testing::Test {
    // A complete event is in place from the start, so tests about other texts need not set one.
    EventsPageTest() { SetEvent(4, QStringLiteral("Door"), 37.6, 55.75); }
    void SetEvent(int source, const QString &name, double lon, double lat) {
        // The whole hash is replaced, so nothing of an earlier event is left in the fields.
        row.Fields = {{"SOURCE_ID", TReportValue::Integer(source)},
                      {"OSOURCE", TReportValue::Text(name)},
                      {"O_X", TReportValue::Float(lon)},
                      {"O_Y", TReportValue::Float(lat)},
                      {"O_TIME", TReportValue::DateTime(EncodeDate(2024, 3, 5) + EncodeTime(7, 0, 0))}};
    }
    // The view's text and view after its before-print.
    std::pair<QString, TReportView> Printed(const QString &name) {
        TReportView view;
        view.Name = name;
        QStringList memo{QStringLiteral("as in the template")};
        // The page chooses what to do by the view's name, so a bare view with only its name set is
        // enough.
        page.BeforePrint(memo, view);
        return {memo.join(u'\n'), view};
    }
    // Asks the page whether the current event's band prints. The flag starts as true, so a row is
    // dropped only when the page clears it.
    bool RowPrints() {
        TReportBand band;
        band.Name = QStringLiteral("SubdetailData1");
        bool visible = true;
        page.BeginBand(band, visible);
        return visible;
    }

    TReport report;
    TEventsState state;
    TEventRow row;
    // Declared last because members are built in order and the page needs the three above it.
    // Changes that a test makes later to the state and the row still reach the page.
    TEventsPage page{report, state, row};
};

TEST_F(EventsPageTest, TheSourceTextFollowsTheSourceKind) {
    // Kinds 3 to 7 print the name in quotes, which stay even around an empty name. The "x" given
    // to the other kinds must not appear, and kinds without a text of their own, such as 8 or -1,
    // fall back to "Device".
    const struct {
        int source;
        const char *name;
        const char *text;
    } cases[] = {
        {1, "x", "Navigator"},         {2, "x", "Speed sensor"},     {3, "Horn", "Output: 'Horn'"},
        {3, "", "Output: ''"},         {4, "Door", "Sensor: 'Door'"}, {5, "Ring", "Route: 'Ring'"},
        {6, "Yard", "Geofence: 'Yard'"}, {7, "Yard", "Geofence: 'Yard'"}, {0, "x", "Device"},
        {9, "x", "Device"},            {-1, "x", "Device"},          {8, "x", "Device"},
    };
    for (const auto &c : cases) {
        SetEvent(c.source, QString::fromLatin1(c.name), 37.6, 55.75);
        EXPECT_EQ(Printed(QStringLiteral("Memo21")).first, QLatin1String(c.text)) << c.source << " " << c.name;
    }
}

TEST_F(EventsPageTest, TheMonitoredSourcesAreTheCheckedEntriesInListOrder) {
    EXPECT_EQ(Printed(QStringLiteral("Memo9")).first, QString()) << "none checked";
    // The unchecked entry stands between two checked ones, so a separator left behind for a
    // skipped entry would show.
    state.SensorsList = {{QStringLiteral("Navigator"), {1, 100}, true},
                         {QStringLiteral("Output"), {3, 300}, false},
                         {QStringLiteral("Time loss"), {9, 550}, true}};
    EXPECT_EQ(Printed(QStringLiteral("Memo9")).first, QStringLiteral("Navigator; Time loss"));
    EXPECT_EQ(Printed(QStringLiteral("Memo28")).first, QStringLiteral("Place"));
    EXPECT_EQ(Printed(QStringLiteral("Memo4")).first, QStringLiteral("Monitored events:"));
}

TEST_F(EventsPageTest, ThePlaceTagKeepsTheSignsOfBothCoordinates) {
    SetEvent(1, {}, -70.6483, -33.4569);
    // The tag is written with the system's decimal separator, so the expected text is put together
    // with the same one.
    const QChar s = SystemDecimalSeparator();
    const auto [text, view] = Printed(QStringLiteral("Memo14"));
    // Longitude comes first, each number with ten decimals: -70.6483 becomes -70.6483000000. A
    // reader of the tag depends on this order and on the semicolon.
    EXPECT_EQ(view.Tag, QStringLiteral("-70") + s + QStringLiteral("6483000000;-33") + s + QStringLiteral("4569000000"));
    EXPECT_EQ(text, QStringLiteral("as in the template")) << "the place itself is a value";
}

TEST_F(EventsPageTest, TheFilterTestsTheEventsOwnPlace) {
    EXPECT_TRUE(RowPrints()) << "no filter: every row";
    EXPECT_FALSE(Printed(QStringLiteral("Memo3")).second.Visible);

    // Inside: a place whose longitude and latitude swapped would lie far out.
    state.FilterZones = {{Circle(55.75, 37.6, 500), TZoneFilter::Inside}};
    // At this latitude 0.001 degree of longitude is about 63 metres, well within the radius of
    // 500. The next event is 0.1 degree away, about 6.3 km, and falls outside.
    SetEvent(4, {}, 37.601, 55.7501);
    EXPECT_TRUE(RowPrints());
    SetEvent(4, {}, 37.7, 55.75);
    EXPECT_FALSE(RowPrints());
    const auto [names, zones] = Printed(QStringLiteral("Memo3"));
    EXPECT_TRUE(zones.Visible);
    EXPECT_EQ(names, QStringLiteral("Depot"));
}

TEST_F(EventsPageTest, TheValuesOfTheTemplate) {
    state.PeriodFrom = EncodeDate(2024, 3, 5) + EncodeTime(6, 0, 0);
    state.ObjectTitle = QStringLiteral("<7> Truck");
    state.DateTimeFormat = QStringLiteral("yyyy-mm-dd hh:nn");
    const auto value = [this](const char *name) {
        TReportValue v;
        page.GetValue(QLatin1String(name), v);
        return v.AsText();
    };
    EXPECT_EQ(value("OBJECTDESCR"), QStringLiteral("<7> Truck"));
    // Only the start of the period is set, and both names have to give it.
    EXPECT_EQ(value("FROMDATE"), value("PERIOD_BEGIN"));
    EXPECT_EQ(value("REPORTNAME"), QStringLiteral("Events report"));
    TReportValue unknown;
    page.GetValue(QStringLiteral("NOT_OURS"), unknown);
    // A name the page does not know leaves the value unset, so it can be told from a known name
    // with an empty text.
    EXPECT_TRUE(unknown.IsUnset());
    // Only the date and the blank after it are compared, so this test does not fix the hour shown.
    EXPECT_TRUE(value("EVTIME").startsWith(QStringLiteral("2024-03-05 "))) << value("EVTIME").toStdString();
}

} // namespace
