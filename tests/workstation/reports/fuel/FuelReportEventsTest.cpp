/*
 * Runs the fuel report's event handlers against a real report template with hand-made results and
 * checks what comes out on the prepared pages. Event, Object and Busy build the input; Prepare
 * wires datasets and callbacks to the handlers, prepares the report and groups the views under
 * their object's caption. It also stores each view's name and text, which Printed searches, so
 * Printed speaks only of the latest Prepare. The checks find values by the template's view names,
 * so renaming a view there breaks them here.
 */
#include "workstation/reports/fuel/FuelReportEvents.h"

#include "platform/report/MemoLayout.h"
#include "platform/report/Report.h"
#include "workstation/core/TimeConversion.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Event hours count from this midnight in UTC; the fixture's zone prints them three hours later.
const TDateTime Day = EncodeDate(2024, 3, 5);

// Builds an event of five minutes starting on the full hour. The amount is the size of the level
// change without its sign, so a drain from 60 to 40 carries 20. x is the longitude and y the
// latitude.
TFuelEventRow Event(int type, int hour, float from, float to, float x = 37.5f, float y = 55.75f) {
    TFuelEventRow row;
    row.FType = type;
    row.BeginTime = Day + EncodeTime(hour, 0, 0);
    row.EndTime = Day + EncodeTime(hour, 5, 0);
    row.FromLev = from;
    row.ToLev = to;
    row.OValue = std::abs(to - from);
    row.OX = x;
    row.OY = y;
    return row;
}

// Wraps events the way a computed object looks: the event rows first, then one summary row at the
// end. Totals are derived from Result last, so a test that changes Result afterwards has to derive
// them again.
TFuelObjectResult Object(std::vector<TFuelEventRow> events, bool level = true, bool meter = false) {
    TFuelObjectResult object;
    object.Result.Rows = std::move(events);
    // Losses are counted before the summary row is appended, so that row's type cannot add to the
    // count.
    for (const TFuelEventRow &row : object.Result.Rows)
        object.Result.LossCount += row.FType == TFuelEventRow::Loss ? 1 : 0;
    // The levels and the run behind the totals: 100 l at the start, 90 l at the end, 50 km driven.
    TFuelEventRow summary;
    summary.FromLev = 100;
    summary.ToLev = 90;
    summary.Run = 50;
    object.Result.Rows.push_back(summary);
    object.Result.HasLevelSensor = level;
    object.Result.HasFlowMeter = meter;
    object.Totals = TFuelTotals::Of(object.Result);
    return object;
}

// Three fills and two drains.
TFuelObjectResult Busy() {
    // The fills add up to 50 + 50 + 50 = 150 l and the drains to 20 + 20 = 40 l; the totals checks
    // depend on these sums.
    return Object({Event(1, 6, 10, 60), Event(0, 7, 60, 40), Event(1, 8, 40, 90), Event(0, 9, 90, 70),
                   Event(1, 10, 70, 120)});
}

// An object's printed views in print order.
struct TPrinted {
    QString Caption;
    QStringList Lines;  // LINENUM
    QStringList Types;  // FTYPE
    QStringList Places; // PLACE
    QStringList Blocks; // "LevChild", "RashChild", "ChildNoReport" by their first value view
    // Counts the Memo1_4 views, which stand for the column headers, so a repeated header shows up
    // as 2.
    int Headers = 0;
};

class FuelReportEvents : public ::testing::Test {
protected:
    // A fixed zone keeps the expected clock times independent of the machine the tests run on.
    void SetUp() override { SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Moscow"))); } // UTC+3
    // Puts the system's zone back so that later tests do not inherit Moscow time.
    void TearDown() override { SetLocalTimeZone(QTimeZone::systemTimeZone()); }

    // The real template prepared over one group of the objects; the views of
    // every page are kept.
    std::vector<TPrinted> Prepare(const std::vector<TFuelObjectResult> &objects, bool onlyLosses = false,
                                  bool chartPage = false) {
        // 03:00 to 21:00 UTC, which is 06:00 to midnight in the fixture's zone.
        state.PeriodStart = Day + EncodeTime(3, 0, 0);
        state.PeriodEnd = Day + EncodeTime(21, 0, 0);
        state.OnlyLosses = onlyLosses;
        state.Objects = objects;
        state.GroupName = "Trucks";
        // One group record holds all the objects, and the object dataset has one record for each
        // of them.
        TUserDataset groups(QStringLiteral("GroupsDataSet"), 1);
        TUserDataset objectsSet(QStringLiteral("ObjectsDataset"), int(objects.size()));
        TFuelRowsDataset rows(state);
        TFuelReportEvents events(report, state, rows);
        events.DecimalSeparator = u'.';
        // Answers with the coordinates themselves, so a test can see which point was looked up and
        // that latitude and longitude were not swapped.
        events.Places.Lookup = [](double lat, double lon) { return QStringLiteral("near %1 %2").arg(lat).arg(lon); };
        // A filled image of the requested size is enough: the chart test only asks whether a
        // picture is there.
        events.DrawChart = [](const TFuelObjectResult &, QSize size) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::red);
            return image;
        };
        // Moves the state to another object. ObjectRecord is told first, then the old object is
        // cleared before the new one is set. An index equal to the object count, one step past the
        // last record, leaves no object current.
        const auto turn = [&](int index) {
            events.ObjectRecord();
            state.ClearCurrent();
            if (index < int(objects.size())) {
                state.SetCurrent(std::size_t(index));
                state.ObjectName = QStringLiteral("Truck %1").arg(index + 1);
            }
        };
        objectsSet.OnFirst = [&] { turn(0); };
        // RecNo counts from 0 here: after the first step it is 1, which selects the second object
        // and names it Truck 2.
        objectsSet.OnNext = [&] { turn(objectsSet.RecNo()); };
        report.LoadTemplate(TFuelReportEvents::TemplateFile());
        report.AddDataset(&groups);
        report.AddDataset(&objectsSet);
        report.AddDataset(&rows);
        // The callbacks capture this call's locals by reference, so they are valid only while
        // Prepare runs; afterwards the tests read nothing but the prepared pages.
        report.OnBeginDoc = [&] { events.BeginDoc(&zones); };
        // Page 0 holds the tables; the other template pages take part only when a test asks for
        // the chart.
        report.OnBeginTemplatePage = [chartPage](int page, bool &visible) { visible = page == 0 || chartPage; };
        report.OnGetValue = [&events](const QString &name, TReportValue &value) { events.GetValue(name, value); };
        report.OnBeforePrint = [&events](QStringList &memo, TReportView &view) { events.BeforePrint(memo, view); };
        report.OnBeginBand = [&](TReportBand &band, bool &visible) { events.BeginBand(report, band, visible); };
        report.PrepareReport();
        // Copied now because events ends with this call, while the test wants the answer later.
        hasStation = events.StationZone().has_value();

        std::vector<TPrinted> printed;
        views.clear();
        for (const TPreparedPage &page : report.Prepared().Pages)
            for (const TReportView &view : page.Views) {
                // Memo lines become one plain string without paragraph marks, so the checks
                // compare text and not layout.
                const QString text = view.Memo.join(u' ').remove(ParagraphEnd).trimmed();
                views.push_back({view.Name, text});
                // The caption view opens a new object. Views before the first caption belong to no
                // object and are kept only in views.
                if (view.Name == QLatin1String("Memo64"))
                    printed.push_back({text, {}, {}, {}, {}, 0});
                if (printed.empty())
                    continue;
                // Everything after a caption goes to that object, even across a page break.
                TPrinted &object = printed.back();
                if (view.Name == QLatin1String("Memo52"))
                    object.Lines << text;
                else if (view.Name == QLatin1String("Memo51"))
                    object.Types << text;
                else if (view.Name == QLatin1String("Memo14"))
                    object.Places << text;
                else if (view.Name == QLatin1String("Memo1_4"))
                    ++object.Headers;
                else if (view.Name == QLatin1String("Memo42"))
                    object.Blocks << "LevChild";
                else if (view.Name == QLatin1String("Memo43"))
                    object.Blocks << "RashChild";
                else if (view.Name == QLatin1String("Memo37"))
                    object.Blocks << "ChildNoReport";
            }
        return printed;
    }
    // Joins the texts of all views with this name in print order, divided by a bar. An empty
    // result means either that no such view was printed or that a single one was printed empty.
    QString Printed(const QString &name) const {
        QStringList texts;
        for (const auto &[view, text] : views)
            if (view == name)
                texts << text;
        return texts.join(u'|');
    }

    TReport report;
    TFuelReportState state;
    TZonesList zones;
    bool hasStation = false;
    std::vector<std::pair<QString, QString>> views;
};

// Busy carries six rows, five events and the summary, and only five may print.
TEST_F(FuelReportEvents, EveryEventPrintsNumberedAndTheSummaryRowNever) {
    const std::vector<TPrinted> printed = Prepare({Busy()});
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].Caption, "Object Truck 1");
    EXPECT_EQ(printed[0].Lines, (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(printed[0].Types, (QStringList{"Refuelling", "Loss", "Refuelling", "Loss", "Refuelling"}));
    EXPECT_EQ(printed[0].Headers, 1);
    EXPECT_EQ(printed[0].Blocks, QStringList{"LevChild"});
    EXPECT_EQ(Printed("Memo2"), "Fuel report, main fuel system");
    EXPECT_EQ(Printed("Memo65"), "Division: Trucks");
    EXPECT_EQ(Printed("Memo16"), "05.03.2024 06:00:00") << "the period in local time";
    // The first event starts at 06:00 UTC; section picks the first row out of the joined texts.
    EXPECT_EQ(Printed("Memo11").section(u'|', 0, 0), "05.03.2024 09:00:00");
    EXPECT_EQ(Printed("Memo18").section(u'|', 0, 0), "50.0");
    EXPECT_EQ(Printed("Memo36"), "150.0") << "fills summed";
    EXPECT_EQ(Printed("Memo41"), "40.0") << "drains summed";
    EXPECT_EQ(Printed("Memo42"), "100");
    // Used fuel is 100 - 90 + 150 - 40 = 120 l; over 50 km that makes 120 / 50 * 100 = 240 l per
    // 100 km.
    EXPECT_EQ(Printed("Memo54"), "240.0") << "120 l over 50 km";
    EXPECT_EQ(Printed("Memo56"), "") << "nothing skipped: hidden";
}

// Numbering counts printed rows only: Busy's drains are its second and fourth events, yet they
// print as 1 and 2.
TEST_F(FuelReportEvents, TheLossReportListsOnlyDrainsAndLeavesOutObjectsWithout) {
    TFuelObjectResult fillsOnly = Object({Event(1, 6, 10, 60), Event(1, 8, 40, 90)});
    const std::vector<TPrinted> printed = Prepare({Busy(), fillsOnly, Busy()}, true);
    ASSERT_EQ(printed.size(), 2u) << "the object without drains prints no caption";
    for (const TPrinted &object : printed) {
        EXPECT_EQ(object.Lines, (QStringList{"1", "2"}));
        EXPECT_EQ(object.Types, (QStringList{"Loss", "Loss"}));
        EXPECT_EQ(object.Headers, 1);
        EXPECT_EQ(object.Blocks, QStringList{"LevChild"}) << "no totals of the object between";
    }
    // The name follows the object's position in the input, so the second printed object is the
    // third one given.
    EXPECT_EQ(printed[1].Caption, "Object Truck 3");
    EXPECT_EQ(Printed("Memo2"), "Отчет по потерям топлива, основная топл. система");
}

TEST_F(FuelReportEvents, TheTotalsBlockFollowsTheObjectsSensors) {
    TFuelObjectResult meter = Object({}, false, true);
    meter.Result.CounterTotal = 33;
    meter.Result.SkippedEvents = 2;
    // Object had already derived the totals before the counter and the skipped events were set.
    meter.Totals = TFuelTotals::Of(meter.Result);
    const std::vector<TPrinted> printed = Prepare({Busy(), meter, Object({}, false, false)});
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0].Blocks, QStringList{"LevChild"});
    EXPECT_EQ(printed[1].Blocks, QStringList{"RashChild"});
    EXPECT_EQ(printed[2].Blocks, QStringList{"ChildNoReport"});
    EXPECT_EQ(printed[1].Headers, 0) << "no level sensor, no events: no column headers";
    EXPECT_EQ(Printed("Memo43"), "Fuel used, l: 33.0");
    EXPECT_EQ(Printed("Memo57"), "Пропущено: 2");
    EXPECT_EQ(Printed("Memo37"), "There are no fuel sensors");
    // Only the text after the last space is compared, which leaves the label out of the check.
    EXPECT_EQ(Printed("Memo50").section(u' ', -1), "0.0");
}

// A refuelling at the filling station is named after it; away from it the
// refuelling is marked, a drain just placed.
TEST_F(FuelReportEvents, PlacesNameTheFillingStation) {
    TZone station;
    station.Name = "АЗС 1";
    station.Type = TZone::Circle;
    // Latitude comes first here, the reverse of Event's x and y order. The first and last events
    // lie exactly on this centre, the other two several kilometres away, far outside the radius of
    // 300.
    station.Points = {{55.75, 37.5, 0}};
    station.Radius = 300;
    // The station has to be the last zone in the list, because only that one is considered; the
    // second half of the test shows this by putting a depot behind it.
    zones = {{1, TZone{}}, {7, station}};
    const TFuelObjectResult object = Object({Event(1, 6, 10, 60), Event(1, 7, 60, 90, 37.6f, 55.8f),
                                             Event(0, 8, 90, 70, 37.6f, 55.8f), Event(0, 9, 70, 60)});
    std::vector<TPrinted> printed = Prepare({object});
    ASSERT_EQ(printed.size(), 1u);
    // Stops here when the count is wrong, since the checks below index into the list.
    ASSERT_EQ(printed[0].Places.size(), 4);
    EXPECT_EQ(printed[0].Places[0], "АЗС 1");
    EXPECT_EQ(printed[0].Places[1], "Заправка в запрещенной зоне near 55.8 37.6");
    EXPECT_EQ(printed[0].Places[2], "near 55.8 37.6");
    EXPECT_EQ(printed[0].Places[3], "АЗС 1");

    TZone depot;
    depot.Name = "Depot";
    zones = {{7, station}, {9, depot}};
    printed = Prepare({object});
    EXPECT_FALSE(hasStation);
    // With no station known, a refuelling gets its plain place and is not marked as forbidden
    // either.
    EXPECT_EQ(printed[0].Places[0], "near 55.75 37.5") << "the last geofence is no filling station";
}

TEST_F(FuelReportEvents, TheChartPageDrawsEachObjectOnce) {
    Prepare({Busy(), Object({}, false, false)}, false, true);
    int pictures = 0;
    // Only views that really hold a picture count, so an empty chart frame would not pass for a
    // drawn chart.
    for (const TPreparedPage &page : report.Prepared().Pages)
        for (const TReportView &view : page.Views)
            pictures += view.Name == QLatin1String("Picture1") && !view.Picture.isNull() ? 1 : 0;
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(Printed("Memo66"), "Division: Trucks    Object Truck 1|Division: Trucks    Object Truck 2");
    // The joined text has no bar in it, so the label was printed once over both objects.
    EXPECT_EQ(Printed("NoFuelLabel"), "Нет топливных датчиков") << "only the object without a level sensor";
}

} // namespace
