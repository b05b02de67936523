// The demo fleet's live link as the workstation reads it: every object's
// state list shows the ignition its last row had, the tank level where its
// position kind carries one (the oldest kind carries sensors 1 and 2 only),
// and as fuel state the one of its last fuel event, in that event's colours.

#include "tests/support/FleetSensors.h"
#include "tests/workstation/mainwindow/link/LiveRig.h"
#include "platform/datetime/FloatFormat.h"
#include "standin/generator/FleetCatalogue.h"
#include "tests/workstation/mainwindow/link/LiveFleetStream.h"
#include "workstation/mainwindow/ObjectStateFile.h"
#include "workstation/mainwindow/StateRows.h"

#include <gtest/gtest.h>

namespace {

TEST(LiveFleetState, EachObjectShowsItsLevelItsIgnitionAndItsLastFuelEvent) {
    FleetOptions options;
    options.Objects = 10;
    options.Days = 1;
    options.Seed = 11;
    options.From = EncodeDate(2024, 3, 5) - 3.0 / 24; // local midnight at UTC+3
    const TLiveFleetStream fleet = MakeLiveFleetStream(options, DateTimeToClock(EncodeDate(2024, 3, 5) + 0.5));

    TReactionInfoMap reactions;
    for (const Reaction &r : fleet.Catalogue.Reactions) {
        TReactionInfo &info = reactions[unsigned(r.Id)];
        info.DispMsgText = r.DispMsgText;
        info.StateMsgText = r.StateMsgText;
        info.StateMsgBgColor = r.StateMsgBgColor;
        info.StateMsgFontColor = r.StateMsgFontColor;
    }
    TSMovePointSet objects;
    for (const FleetObject &o : fleet.Catalogue.Objects) {
        TSMovePoint &record = objects[o.Id];
        record.FuelVol = o.FuelVol;
        record.FuelVol2 = o.FuelVol2;
        ListFleetSensors(o, record);
    }
    LiveRig::RecordingSink sink;
    TLiveUpdates live(objects, reactions, sink, [] { return EncodeDate(2024, 3, 5) + 0.6; });
    QByteArray buffer = fleet.Frames;
    live.ParseServerData(buffer);
    // The last fuel event of each object, as the event log got it.
    std::map<quint64, int> lastFuelEvent;
    for (const TEventLogRec &event : sink.Events)
        if (event.ReactionId == RefuelReaction || event.ReactionId == DrainReaction)
            lastFuelEvent[event.ObjectId] = event.ReactionId;

    TStateSources sources;
    sources.Now = EncodeDate(2024, 3, 5) + 0.6;
    sources.TypeName = [](int) { return QString(); };
    sources.FindDriver = [](const TSMovePoint &) { return nullptr; };
    sources.AddressText = [](double, double) { return QString(); };
    sources.FillSensorStateText = [&reactions](TSensorInfo &s) { ObjectStateFile::FillSensorStateText(s, reactions); };
    int levels = 0, events = 0;
    for (std::size_t i = 0; i < fleet.Catalogue.Objects.size(); ++i) {
        const FleetObject &o = fleet.Catalogue.Objects[i];
        TSMovePoint &record = objects.at(o.Id);
        const std::vector<TrackRow> &rows = fleet.Rows[i];
        if (rows.empty() || !record.Sensors.count(1001))
            continue;
        const TrackRow &last = rows.back();
        const TObjectState state = StateRows::ForObject(record, o.Id, sources);
        const auto row = [&state](const QString &caption) {
            const auto found = std::find_if(state.Rows.begin(), state.Rows.end(),
                                            [&](const TStateRow &r) { return r.Caption == caption; });
            return found == state.Rows.end() ? TStateRow{} : *found;
        };
        const TStateRow fuel = row(record.Sensors.at(1001).Name);
        const QString level = FormatFloat(QStringLiteral("0"), fleet.CarriesLevels[i] ? last.Fuel1 + last.Fuel2 : 0,
                                          SystemDecimalSeparator());
        EXPECT_TRUE(fuel.Value.startsWith(level + QStringLiteral("/%1 ").arg(o.FuelVol)))
            << o.Name.toStdString() << ": " << fuel.Value.toStdString() << ", the track says " << level.toStdString();
        levels += fleet.CarriesLevels[i];

        const auto event = lastFuelEvent.find(o.Id);
        const TReactionInfo *reaction = event == lastFuelEvent.end() ? nullptr : &reactions.at(unsigned(event->second));
        EXPECT_EQ(fuel.Value.endsWith(u' ' + (reaction ? reaction->StateMsgText : QString())), true)
            << o.Name.toStdString() << ": " << fuel.Value.toStdString();
        if (reaction) {
            ++events;
            EXPECT_EQ(fuel.Background, reaction->StateMsgBgColor) << o.Name.toStdString();
            EXPECT_EQ(fuel.TextColor, reaction->StateMsgFontColor) << o.Name.toStdString();
        }

        const bool engine = last.Switches & IgnitionBit;
        const TStateRow ignition = row(record.Sensors.at(1).Name);
        EXPECT_EQ(ignition.Value, reactions.at(engine ? IgnitionOnReaction : IgnitionOffReaction).StateMsgText)
            << o.Name.toStdString();
    }
    EXPECT_GE(levels, 5);
    EXPECT_GE(events, 1);
}

} // namespace
