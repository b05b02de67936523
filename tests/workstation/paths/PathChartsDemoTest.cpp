// A demo-fleet month of a fuel truck through the analysis and into the charts
// page at the main window's size. KALVISTO_CHARTS_SCREENSHOT=<file.png>
// keeps the page for a look.

#include "tests/workstation/paths/PathChartsFixture.h"

#include "tests/support/FleetSensors.h"

#include "platform/chart/Chart.h"
#include "standin/generator/FleetModel.h"
#include "workstation/core/TrackAnalysis.h"
#include "workstation/paths/ChartData.h"
#include "workstation/paths/PathCharts.h"

#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// The generated rows go straight into a path, with no database or loader, so the test itself sets
// what the loader would: sensor columns, counts, period, points and load state.
TEST(PathChartsDemo, AMonthOfAFuelTruck) {
    FleetOptions options;
    options.Objects = 6;
    options.Days = 30;
    options.Until = EncodeDate(2024, 4, 1);
    const FleetModel model = FleetModel::Demo(options);
    // An index is kept because the track is later asked for by the object's place in the
    // catalogue.
    std::size_t index = 0;
    while (index < model.Catalogue().Objects.size()) {
        const auto &sensors = model.Catalogue().Objects[index].Sensors;
        if (std::any_of(sensors.begin(), sensors.end(), [](const Sensor &s) { return s.Id == 1001; }))
            break;
        ++index;
    }
    // Without a truck that has sensor 1001 the index would be past the end, so the test stops
    // here.
    ASSERT_LT(index, model.Catalogue().Objects.size());
    const FleetObject &fleetTruck = model.Catalogue().Objects[index];

    TSMovePoint truck;
    truck.Rash = 0.3f; // litres per km
    truck.Rash2 = 0.25f;
    TReactionInfoMap reactions;
    for (const Reaction &r : model.Catalogue().Reactions)
        reactions[unsigned(r.Id)].StateMsgText = r.StateMsgText;
    ListFleetSensors(fleetTruck, truck);
    TTrackContainer path;
    // 3 switches on speed and sending. MaskBit finds the other two in the truck's sensor list, so
    // the list must be filled before, or both would add 0.
    path.SensorItemMask = 3 | TFixtureTruck::MaskBit(truck, 1) | TFixtureTruck::MaskBit(truck, 1001);
    path.AnalogCount = 1;
    path.AnalogColumns[0] = TSensorInfo::TrackColumnFor(1001);
    path.DigitalCount = 1;
    path.PeriodFrom = model.From();
    path.PeriodTo = model.Until();
    for (const TrackRow &row : model.Track(index).Rows) {
        TTrackPoint p;
        p.REG_TIME = row.RegTime;
        p.O_X = float(row.X);
        p.O_Y = float(row.Y);
        p.O_VEL = row.Vel;
        p.FUEL = row.Fuel1 + row.Fuel2;
        // Analog slot 0 belongs to sensor 1001 by the column set above, so it takes the sum of
        // both tanks.
        p.Analog[0] = p.FUEL;
        p.Digital[0] = qint16(row.Switches & IgnitionBit);
        // Just the navigation bit is taken over. The standing flag behind the green points counted
        // below has to come from the analysis.
        p.Flags = quint16(row.Nav & tpNavValid);
        path.Points.push_back(p);
    }
    TTrackAnalysis(&truck, false).Analyse(path, path.PeriodFrom, path.PeriodTo);
    path.LoadState = TTrackLoadState::Ready;
    ASSERT_GT(path.Points.size(), 10000u);

    TChartsPage shown(QSize(1280, 760), path, truck, reactions);
    QLabel &panel = shown.Panel;
    QListWidget *infoBox = shown.InfoBox;
    TPathCharts &charts = shown.Charts;
    panel.show();
    charts.Panel3Resize();
    // A slot may have no chart. The others are redrawn at once so that the picture grabbed next
    // shows their current data.
    for (int slot = 0; slot < TPathCharts::SlotCount; ++slot)
        if (TChart *chart = charts.Chart(slot))
            chart->replot();
    const QImage page = panel.grab().toImage();

    // Red marks points without valid navigation and green marks standing; a month of data must
    // contain both.
    int red = 0, green = 0;
    for (int i = 0; i < charts.VelGraph->Count(); ++i) {
        red += charts.VelGraph->ValueColor(i) == QColor(Qt::red);
        green += charts.VelGraph->ValueColor(i) == QColor(0, 0x80, 0);
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(green, 0);
    TChart &ignition = *charts.Chart(2);
    TChart &fuel = *charts.Chart(3);
    EXPECT_EQ(ignition.FootPenWidth, ChartData::skDigital);
    EXPECT_FALSE(ignition.Series(0)->Title.isEmpty());
    // The fuel series has a value for each track point, with none dropped over gaps.
    EXPECT_EQ(fuel.Series(1)->Count(), int(path.Points.size()));
    EXPECT_EQ(infoBox->count(), 5);
    const QString screenshot = qEnvironmentVariable("KALVISTO_CHARTS_SCREENSHOT");
    if (!screenshot.isEmpty())
        page.save(screenshot);
}

} // namespace
