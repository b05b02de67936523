// The fixture truck's day as the generator made it, loaded from the stand-in
// database: the live state list, the ignition chart and playback must all name
// the state the vehicle was in, and the engine runs while it moves.

#include "tests/workstation/paths/PathChartsFixture.h"

#include "platform/chart/Chart.h"
#include "standin/generator/FixtureFleet.h"
#include "standin/generator/FleetCatalogue.h"
#include "standin/generator/FleetModel.h"
#include "workstation/mainwindow/objecttree/ObjectStateFile.h"
#include "workstation/paths/PathCharts.h"
#include "workstation/paths/PathSensorEntries.h"
#include "workstation/paths/PathSensorTable.h"
#include "workstation/paths/PlaybackSteps.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned IgnitionSensor = 1;

TEST(IgnitionAgreement, GeneratorLiveStateChartAndPlaybackNameTheSameState) {
    const TFixtureTruck &truck = TFixtureTruck::Instance();
    ASSERT_EQ(truck.Error, QString());
    const QString on = truck.Reactions.at(IgnitionOnReaction).StateMsgText;
    const QString off = truck.Reactions.at(IgnitionOffReaction).StateMsgText;

    // The generator: the engine runs whenever the truck moves.
    const FleetModel model = FleetModel::Fixture();
    int moving = 0;
    for (const TrackRow &row : model.Track(FixtureFleet::TruckIndex).Rows)
        if (row.Vel > 5) {
            ++moving;
            EXPECT_TRUE(row.Switches & IgnitionBit) << "moving with the engine off at row " << moving;
        }
    ASSERT_GT(moving, 10);

    // The live state list: the input's bit set reads as on.
    for (const bool bit : {true, false}) {
        TSensorInfo live = truck.Object.Sensors.at(IgnitionSensor);
        live.Value = bit ? 1.0f : 0.0f;
        ObjectStateFile::FillSensorStateText(live, truck.Reactions);
        EXPECT_EQ(live.StatusText, bit ? on : off);
    }

    // The path asked for with the ignition sensor, its texts as the request dialog gives them.
    auto path = PathWith(truck, 0);
    const std::vector<TPathSensorEntry> entries = PathSensorEntries::Build(truck.Object);
    std::vector<bool> checked(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k)
        checked[k] = k < std::size_t(PathSensorEntries::FixedEntries) || (entries[k].HasSensor && entries[k].SensorId == IgnitionSensor);
    PathSensorTable::Build(*path, truck.Object, entries, checked, truck.Reactions);
    path->SensorItemMask = 3 | TFixtureTruck::MaskBit(truck.Object, IgnitionSensor);
    path->Events = truck.Path->Events;
    ASSERT_EQ(path->DigitalCount, 1);

    // The chart: value 1 while moving, and the label drawn at 1 is the on state's.
    TChartsPage page(QSize(800, 700), *path, truck.Object, truck.Reactions);
    TChartSeries &ignition = *page.Charts.Chart(2)->Series(0);
    EXPECT_EQ(ignition.Title.section(u';', 0, 0), on) << "drawn at 1";
    EXPECT_EQ(ignition.Title.section(u';', 1), off) << "drawn at 0";
    ASSERT_EQ(ignition.Count(), int(path->Points.size()));
    for (std::size_t i = 0; i < path->Points.size(); ++i)
        if (path->Points[i].O_VEL > 5) {
            EXPECT_EQ(ignition.YValue(int(i)), 1.0) << i;
            break;
        }

    // Playback: each change reads as the generator's switch at that time.
    int changes = 0;
    for (const FleetEvent &e : model.Track(FixtureFleet::TruckIndex).Events) {
        if (e.Kind != FleetEventKind::IgnitionOn && e.Kind != FleetEventKind::IgnitionOff)
            continue;
        const auto found = std::find_if(path->Events.begin(), path->Events.end(), [&](const TInterestPoint &p) {
            return p.Kind == ikSensorChange && std::abs(p.StartTime - e.Start) < 2.0 / 86400;
        });
        if (found == path->Events.end())
            continue;
        ++changes;
        const QString line = PlaybackSteps::EventLineText(*found, *path);
        EXPECT_TRUE(line.endsWith(QStringLiteral(": ") + (e.Kind == FleetEventKind::IgnitionOn ? on : off))) << line.toStdString();
    }
    EXPECT_GE(changes, 2);
}

} // namespace
