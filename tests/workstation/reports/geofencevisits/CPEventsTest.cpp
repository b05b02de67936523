// The geofence visit templates' values as a table, and the five templates
// prepared over hand-made rows, local time pinned to UTC.

#include "tests/workstation/core/ScopedLocalZone.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/Report.h"
#include "workstation/core/MemoText.h"
#include "workstation/reports/geofencevisits/CPEvents.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// TDateTime counts in days, so Day plus 7 * OneHour is 07:00 on this date. The date shows up in
// the expectations as 05.03.24 or 05.03.2024, depending on the layout and the value.
const TDateTime Day = EncodeDate(2024, 3, 5);

// The by-object layout takes its geofence's name and address from here, not from the visit rows;
// the rows carry their own names.
TSuperCP Gate() {
    TZone zone;
    zone.Name = QStringLiteral("Gate");
    zone.Address = QStringLiteral("Main road 1");
    return TSuperCP(zone);
}

// Hours are counted from midnight of Day. PRTIME lies one hour before the arrival, so STAYTIME
// comes to 01:00:00 however long the visit lasts. With closed = 0 the visit is still open, and the
// layouts other than the first print its departure as "-". X and Y differ from X2 and Y2, which
// lets a test tell the two places of a passage apart.
TVisitRow Visit(const QString &name, int num, double fromHour, double toHour, int closed = 1) {
    TVisitRow row;
    row.CPNAME = name;
    row.ADDR = name + QStringLiteral(" street");
    row.NUM = num;
    row.INP_TIME = Day + fromHour * OneHour;
    row.OUTTIME = Day + toHour * OneHour;
    row.PRTIME = Day + (fromHour - 1) * OneHour;
    row.OPTNS = closed;
    row.RUN = 1.25;
    row.X = 37.5;
    row.Y = 55.75;
    row.X2 = 37.25;
    row.Y2 = 55.5;
    row.TOTALMOVE = 10 * OneMinute;
    return row;
}

class CPEventsTest : public ::testing::Test {
protected:
    CPEventsTest() {
        state.Visits.PeriodStart = Day + 6 * OneHour;
        state.Visits.PeriodEnd = Day + 12 * OneHour;
        // Only a pointer is stored. The map is declared before the state, so it outlives it, and
        // entries added or changed later are seen through the pointer.
        state.Visits.Objects = &objects;
        state.DateTimeFormat = ShortDateFormat() + u' ' + LongTimeFormat();
        state.FirmName = QStringLiteral("Haulage");
        state.ObjectId = 7;
        state.ObjectName = QStringLiteral("Truck");
        objects[7].Description = QStringLiteral("Tipper");
        objects[7].RegNum = QStringLiteral("A 123 BC");
    }
    // Asks for one value as a template of the given type would. "<unset>" means the event left the
    // value alone. Formatting with a fixed point keeps "2.5" independent of the system's
    // separator. The type stays set in the state afterwards, so each call has to pass its own.
    QString Value(int type, const QString &name) {
        state.Visits.ReportType = type;
        TReportValue value;
        events.GetValue(name, value);
        return value.IsUnset() ? QStringLiteral("<unset>") : value.Format(QString(), u'.');
    }

    // Declaration order matters here: the zone is pinned before any other member is built and
    // released after they are gone, and the rows and the events take references to the members
    // above them.
    TScopedLocalZone zone_{QTimeZone::utc()};
    TSMovePointSet objects;
    TCPState state;
    TVisitRowsDataset rows{state};
    TReport report;
    TCPEvents events{report, state, rows};
};

TEST_F(CPEventsTest, TheValuesOfEachLayout) {
    state.Visits.Rows = {Visit("A", 1, 7, 8.5, 0)};
    state.Visits.Geofences = {Gate()};
    // The two aggregates order their fields differently. Here the mileage comes first: 2.5, then
    // visit 0.5 day = 12:00:00, moving 0.125 = 03:00:00 and standing 0.375 = 09:00:00. Moving and
    // standing add up to the visit.
    state.Visits.ObjectTotals = {2.5, 0.5, 0.125, 0.375};
    // The mileage comes last here: visit 1.5 days = "1 d. 12:00:00", moving 0.25 = 06:00:00,
    // standing 1.25 = "1 d. 06:00:00", then 12.75.
    state.Visits.ReportTotals = {1.5, 0.25, 1.25, 12.75};
    state.ObjectGroup = QStringLiteral("Trucks");
    // The row must be current before values such as DTIME are asked for, so this follows the
    // filling of the rows.
    rows.First();
    // The same name can answer differently by type: L_NAME is "Object" in the first layout and
    // "Name" by object. The times come from the single open visit: DTIME is 08:30 less 07:00,
    // STAYTIME is 07:00 less the PRTIME of 06:00, and IN_ZONE_STAY_TIME is the 90 minutes less the
    // 10 of TOTALMOVE.
    struct Case {
        int type;
        const char *name;
        QString value;
    } cases[] = {
        {vrAllVisits, "OUTTIME", "<unset>"}, // layout 1 prints the field itself
        {vrEachGeofence, "OUTTIME", "-"},
        {vrPassages, "OUTTIME", "-"},
        {vrByObject, "OUTTIME", "-"},
        {vrAllVisits, "DTIME", "01:30:00"},
        {vrPassages, "STAYTIME", "01:00:00"},
        {vrAllVisits, "OBJECT", "<7> "},
        {vrAllVisits, "DESCRIPTION", "Tipper"},
        {vrAllVisits, "REGNUM", "A 123 BC"},
        {vrAllVisits, "NAME", "Truck"},
        {vrAllVisits, "L_NAME", "Object"},
        {vrEachGeofence, "FIRMNAME", "Haulage"},
        {vrEachGeofence, "L_FIRMNAME", "Firm Name"},
        {vrAllVisits, "FIRMNAME", "<unset>"},
        {vrAllVisits, "PERIOD_BEGIN", "05.03.24 06:00:00"},
        {vrAllVisits, "FROMDATE", "05.03.2024 06:00:00"},
        {vrByObject, "TODATE", "05.03.2024 12:00:00"},
        {vrByObject, "REPORTNAME", "Report: visits to each geofence"},
        {vrByObject, "ZONENAME", "Gate"},
        {vrByObject, "ZONEADDRESS", "Main road 1"},
        {vrByObject, "NAME", "Truck"},
        {vrByObject, "GROUPNAME", "Trucks"},
        {vrByObject, "L_NAME", "Name"},
        {vrByObject, "IN_ZONE_MOVE_TIME", "00:10:00"},
        {vrByObject, "IN_ZONE_STAY_TIME", "01:20:00"},
        {vrByObject, "TOTAL_IN_ZONE_MOVE_TIME", "03:00:00"},
        {vrByObject, "TOTAL_IN_ZONE_STAY_TIME", "09:00:00"},
        {vrByObject, "TOTAL_BYOBJ_ZONE_VISITTIME", "12:00:00"},
        {vrByObject, "TOTAL_BYOBJ_ZONE_RUN", "2.5"},
        {vrByObject, "TOTAL_VISIT_TIME", "1 d. 12:00:00"},
        {vrByObject, "TOTAL_MOVE_TIME", "06:00:00"},
        {vrByObject, "TOTAL_STAY_TIME", "1 d. 06:00:00"},
        {vrByObject, "TOTAL_MILEAGE", "12.75"},
        {vrByObject, "DESCRIPTION", "<unset>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Value(c.type, c.name), c.value) << c.type << " " << c.name;

    // Printing a total again counts nothing.
    EXPECT_EQ(Value(vrByObject, "TOTAL_MILEAGE"), "12.75");
    state.ObjectId = 8;
    EXPECT_EQ(Value(vrAllVisits, "DESCRIPTION"), "-") << "an object the map does not know";
    // Geofences are indexed from zero and Gate is the only one, so index 1 is past the end and
    // gives placeholders instead of a read out of range.
    state.CurrentZone = 1;
    EXPECT_EQ(Value(vrByObject, "ZONENAME"), "???");
    EXPECT_EQ(Value(vrByObject, "ZONEADDRESS"), "???");
}

// The texts printed in each band of a prepared template, in print order.
std::vector<std::pair<QString, QString>> Printed(const TReport &report) {
    // Views are taken page by page in their stored order. Trimming keeps blanks and line ends at
    // the edges of a memo out of the comparisons.
    std::vector<std::pair<QString, QString>> printed;
    for (const TPreparedPage &page : report.Prepared().Pages)
        for (const TReportView &view : page.Views)
            printed.emplace_back(view.Name, FrViewMemoText(view.Memo).trimmed());
    return printed;
}

// A view printed with an empty text still yields an entry, so the length of the list also tells
// how often the view reached the pages. Two names for four rows means the other two were left out,
// not printed blank.
QStringList TextsOf(const std::vector<std::pair<QString, QString>> &printed, const QString &name) {
    QStringList texts;
    for (const auto &[view, text] : printed)
        if (view == name)
            texts << text;
    return texts;
}

// Prepares a real template with one group, one object and one geofence around the given visits, so
// what varies in the output comes from the rows and the state.
class CPTemplateTest : public CPEventsTest {
protected:
    // Totals and geofences have to be in the state before the call, because the whole report is
    // prepared inside it. The datasets and the handlers are attached before PrepareReport, which
    // reads them.
    void Prepare(int type, std::vector<TVisitRow> visitRows) {
        state.Visits.ReportType = type;
        report.LoadTemplate(TCPEvents::TemplateFile(type));
        // The element type is spelled out because the pointers are of different classes, from
        // which no common list type could be deduced.
        for (TReportDataset *dataset : std::initializer_list<TReportDataset *>{&groups, &objectsDataset, &zones, &rows})
            report.AddDataset(dataset);
        // The rows arrive only when the object level starts, during preparation. The lambda holds
        // its own copy, so a second start would fill in the same rows again.
        objectsDataset.OnFirst = [this, visitRows] { state.Visits.Rows = visitRows; };
        report.OnGetValue = [this](const QString &name, TReportValue &value) { events.GetValue(name, value); };
        // The event runs first because it may set the tag; recorded earlier, the tag would be the
        // one from before the event.
        report.OnBeforePrint = [this](QStringList &memo, TReportView &view) {
            events.BeforePrint(memo, view);
            if (view.Name == QLatin1String("Memo14") || view.Name == QLatin1String("Memo14_1"))
                tags[view.Name] << view.Tag;
        };
        report.OnBeginBand = [this](TReportBand &band, bool &visible) { events.BeginBand(band, visible); };
        report.PrepareReport();
    }
    TUserDataset groups{QStringLiteral("GroupsDataSet"), 1};
    TUserDataset objectsDataset{QStringLiteral("ObjectsDataset"), 1};
    TUserDataset zones{QStringLiteral("ZonesDataset"), 1};
    // Tags by view name, in print order. Looking up a view that never printed gives an empty list,
    // and value(0) then an empty string, so the comparison fails without a crash.
    std::map<QString, QStringList> tags;
};

TEST_F(CPTemplateTest, EachGeofencesNameAndAddressPrintOnItsFirstVisitOnly) {
    // NUM restarts at 1 with each geofence, and the rows numbered 2 are the ones whose name and
    // address stay off the page. The last row is open, hence the "-" among the departures.
    Prepare(vrEachGeofence, {Visit("A", 1, 7, 8), Visit("A", 2, 9, 9.5), Visit("B", 1, 10, 11), Visit("B", 2, 11.5, 12, 0)});
    const auto printed = Printed(report);
    EXPECT_EQ(TextsOf(printed, "Memo9"), (QStringList{"A", "B"}));
    EXPECT_EQ(TextsOf(printed, "Memo14"), (QStringList{"A street", "B street"}));
    EXPECT_EQ(TextsOf(printed, "Memo1_4"),
              (QStringList{"05.03.2024 08:00:00", "05.03.2024 09:30:00", "05.03.2024 11:00:00", "-"}));
    EXPECT_EQ(TextsOf(printed, "Memo21"), (QStringList{"1,25", "1,25", "1,25", "1,25"}));
    EXPECT_EQ(TextsOf(printed, "Memo2"), (QStringList{"Report: visits to each geofence"}));
    EXPECT_EQ(TextsOf(printed, "Memo15"), (QStringList{"Period start:"}));
    EXPECT_EQ(TextsOf(printed, "Memo16"), (QStringList{"05.03.2024 06:00:00"}));
    // The tag is longitude, semicolon, latitude with ten decimals, written with the system's
    // separator. The expected text is adapted to it, since that separator need not be a point.
    EXPECT_EQ(tags["Memo14"].value(0), QString("37.5000000000;55.7500000000").replace(u'.', SystemDecimalSeparator()));
}

TEST_F(CPTemplateTest, TheOpenVisitsEndPrintsInTheFirstLayout) {
    // The event leaves OUTTIME unset for this type, so the open visit's own field, 12:00, is
    // printed where the other layouts show "-".
    Prepare(vrAllVisits, {Visit("A", 0, 7, 8), Visit("B", 0, 11, 12, 0)});
    EXPECT_EQ(TextsOf(Printed(report), "Memo1_4"), (QStringList{"05.03.24 08:00:00", "05.03.24 12:00:00"}));
}

TEST_F(CPTemplateTest, PassagesTagBothPlacesAndCaptionTheStayInA) {
    // The stay in A runs from PRTIME to the arrival, 06:00 to 07:00. The visit itself also lasts
    // an hour here; the table above, with a visit of an hour and a half, separates the two.
    Prepare(vrPassages, {Visit("A", 0, 7, 8)});
    const auto printed = Printed(report);
    EXPECT_EQ(TextsOf(printed, "Memo23"), (QStringList{"Parked in 'A'"}));
    EXPECT_EQ(TextsOf(printed, "Memo24"), (QStringList{"01:00:00"}));
    EXPECT_EQ(TextsOf(printed, "Memo1"), (QStringList{"Name of geofence 'A'"}));
    const QChar dot = SystemDecimalSeparator();
    // A is the place in X2 and Y2, B the one in X and Y.
    EXPECT_EQ(tags["Memo14_1"].value(0), QString("37.2500000000;55.5000000000").replace(u'.', dot));
    EXPECT_EQ(tags["Memo14"].value(0), QString("37.5000000000;55.7500000000").replace(u'.', dot));
}

TEST_F(CPTemplateTest, CountsPrintTheCountAndTheTimeInside) {
    TVisitRow counts = Visit("A", 3, 0, 0);
    // For the counts these fields hold a duration, not a moment: one day, two hours, three minutes
    // and four seconds. The hours given to Visit are overwritten.
    counts.INP_TIME = counts.OUTTIME = 1 + 2 * OneHour + 3 * OneMinute + 4 * OneSecond;
    Prepare(vrVisitCounts, {counts});
    const auto printed = Printed(report);
    EXPECT_EQ(TextsOf(printed, "Memo13"), (QStringList{"3"}));
    EXPECT_EQ(TextsOf(printed, "Memo18"), (QStringList{"1 d. 02:03:04"}));
    EXPECT_EQ(TextsOf(printed, "Memo4"), (QStringList{"Number of visits"}));
}

TEST_F(CPTemplateTest, TheByObjectLayoutCountsEachObjectsVisits) {
    // Mileage 2.5, then 2 hours inside, made up of 10 minutes moving and 110 standing. Prepare
    // replaces only the rows, so these totals survive into the printing.
    state.Visits.ObjectTotals = {2.5, 2 * OneHour, 10 * OneMinute, 110 * OneMinute};
    state.Visits.Geofences = {Gate()};
    Prepare(vrByObject, {Visit("Gate", 1, 7, 8), Visit("Gate", 2, 9, 10, 0)});
    const auto printed = Printed(report);
    // The count follows the two rows, the open one included, while the time and the mileage below
    // come from the object's totals. The mileage has a comma here, though Value shows the same
    // figure with a point.
    EXPECT_EQ(TextsOf(printed, "Memo28"), (QStringList{"Посещений: 2"}));
    EXPECT_EQ(TextsOf(printed, "Memo65"), (QStringList{"Geofence Gate Main road 1"}));
    EXPECT_EQ(TextsOf(printed, "VisitDeparture"), (QStringList{"05.03.2024 08:00:00", "-"}));
    EXPECT_EQ(TextsOf(printed, "ObjectVisitTime"), (QStringList{"02:00:00"}));
    EXPECT_EQ(TextsOf(printed, "ObjectRun"), (QStringList{"2,5"}));
    EXPECT_EQ(TextsOf(printed, "Memo9"), (QStringList{"Truck"}));
}

} // namespace
