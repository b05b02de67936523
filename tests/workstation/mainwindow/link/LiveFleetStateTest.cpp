// The demo fleet's live link as the workstation reads it: every object's
// state list shows the ignition and the tank level its last row had, and as
// fuel state the one of its last fuel event, in that event's colours.

#include "tests/support/FleetSensors.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TenObjectFleet.h"
#include "tests/workstation/mainwindow/link/LiveFleetStream.h"
#include "tests/workstation/mainwindow/link/LiveRig.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/inifile/IniFile.h"
#include "standin/generator/FleetCatalogue.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/mainwindow/objecttree/ObjectStateFile.h"
#include "workstation/mainwindow/statelist/StateRows.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fleet's and the frames' times are UTC; the workstation's clock is local.
const TDateTime kNowUtc = EncodeDate(2024, 3, 5) + 0.6;
// The same instant as kNowUtc on the local clock: 0.6 of a day is 14:24 UTC. The link's clock and
// the state list's Now both take this one value, so giving either of them kNowUtc would put the
// two apart by the zone's offset.
const TDateTime kNow = UTCToLocal(kNowUtc);

// Made on the first call and kept until the program ends, so both tests share one stream and the
// second can hold an iterator into the catalogue.
const TLiveFleetStream &Fleet() {
    static const TLiveFleetStream fleet =
        MakeLiveFleetStream(TenObjectFleet(EncodeDate(2024, 3, 5), 1), DateTimeToClock(EncodeDate(2024, 3, 5) + 0.5));
    return fleet;
}

// Keyed by reaction id. The link, the state list and the expected texts and colours below all draw
// on a map built here, so no wording is repeated in the tests.
TReactionInfoMap FleetReactions() {
    TReactionInfoMap reactions;
    for (const Reaction &r : Fleet().Catalogue.Reactions) {
        TReactionInfo &info = reactions[unsigned(r.Id)];
        info.DispMsgText = r.DispMsgText;
        info.StateMsgText = r.StateMsgText;
        info.StateMsgBgColor = r.StateMsgBgColor;
        info.StateMsgFontColor = r.StateMsgFontColor;
    }
    return reactions;
}

// The object as the workstation's object list has it, before any live data.
TSMovePoint Listed(const FleetObject &o) {
    TSMovePoint record;
    record.FuelVol = o.FuelVol;
    record.FuelVol2 = o.FuelVol2;
    ListFleetSensors(o, record);
    return record;
}

// The last function set here keeps a reference to `reactions`, so the map must outlive the
// returned sources. Pass a named map, as both tests do, not a temporary.
TStateSources Sources(const TReactionInfoMap &reactions) {
    TStateSources sources;
    sources.Now = kNow;
    // Four different values, so a cell painted with the wrong one of them cannot compare equal by
    // chance.
    sources.Colours = {0xE4E4E4, 0x000001, 0xFAFAFA, 0x000002};
    sources.TypeName = [](int) { return QString(); };
    sources.FindDriver = [](const TSMovePoint &) { return nullptr; };
    sources.AddressText = [](double, double) { return QString(); };
    sources.FillSensorStateText = [&reactions](TSensorInfo &s) { ObjectStateFile::FillSensorStateText(s, reactions); };
    return sources;
}

// A caption that is not in the list gives a default row, so the caller's checks fail with a
// message instead of reading past the end.
TStateRow RowOf(const TObjectState &state, const QString &caption) {
    const auto found = std::find_if(state.Rows.begin(), state.Rows.end(),
                                    [&](const TStateRow &r) { return r.Caption == caption; });
    return found == state.Rows.end() ? TStateRow{} : *found;
}

TEST(LiveFleetState, EachObjectShowsItsLevelItsIgnitionAndItsLastFuelEvent) {
    const TLiveFleetStream &fleet = Fleet();
    const TReactionInfoMap reactions = FleetReactions();
    TSMovePointSet objects;
    for (const FleetObject &o : fleet.Catalogue.Objects)
        objects[o.Id] = Listed(o);
    LiveRig::RecordingSink sink;
    TLiveUpdates live(objects, reactions, sink, [] { return kNow; });
    // Parsing takes a buffer it may change, so it gets a copy and the shared stream stays whole.
    QByteArray buffer = fleet.Frames;
    live.ParseServerData(buffer);
    // The last fuel event of each object, as the event log got it.
    std::map<quint64, int> lastFuelEvent;
    // A later event overwrites an earlier one of the same object, which leaves the last in log
    // order. Other reactions are passed over.
    for (const TEventLogRec &event : sink.Events)
        if (event.ReactionId == RefuelReaction || event.ReactionId == DrainReaction)
            lastFuelEvent[event.ObjectId] = event.ReactionId;

    const TStateSources sources = Sources(reactions);
    int levels = 0, events = 0;
    for (std::size_t i = 0; i < fleet.Catalogue.Objects.size(); ++i) {
        const FleetObject &o = fleet.Catalogue.Objects[i];
        TSMovePoint &record = objects.at(o.Id);
        const std::vector<TrackRow> &rows = fleet.Rows[i];
        // Without this check `back()` would be undefined on an object with no rows, and `at(1001)`
        // would throw on one without that sensor.
        if (rows.empty() || !record.Sensors.count(1001))
            continue;
        const TrackRow &last = rows.back();
        const TObjectState state = StateRows::ForObject(record, o.Id, sources);
        const auto row = [&state](const QString &caption) { return RowOf(state, caption); };
        const TStateRow fuel = row(record.Sensors.at(1001).Name);
        // The level is the sum of both tanks without decimals, set against FuelVol alone: tanks of
        // 20 and 9 with a FuelVol of 60 give "29/60 ".
        const QString level = FormatFloat(QStringLiteral("0"), last.Fuel1 + last.Fuel2, SystemDecimalSeparator());
        EXPECT_TRUE(fuel.Value.startsWith(level + QStringLiteral("/%1 ").arg(o.FuelVol)))
            << o.Name.toStdString() << ": " << fuel.Value.toStdString() << ", the track says " << level.toStdString();
        ++levels;

        const auto event = lastFuelEvent.find(o.Id);
        const TReactionInfo *reaction = event == lastFuelEvent.end() ? nullptr : &reactions.at(unsigned(event->second));
        // With no fuel event the expected ending is just the space, which the value carries after
        // its unit. With one, it is a space and the event's text.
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
    // These floors keep the test from passing when the loop skipped nearly every object or no fuel
    // event reached the log.
    EXPECT_GE(levels, 6);
    EXPECT_GE(events, 1);
}

// A car standing with 29 l in its tank, as the stand-in sends it: the state
// list shows the level, and beside it the last fuel event in its colours;
// after a restart the level stays and no event is claimed, for the level
// itself tells of none.
TEST(LiveFleetState, TheFuelStateFollowsTheLevelAndTheLastEvent) {
    using Kind = FleetEventKind;
    const TReactionInfoMap reactions = FleetReactions();
    const TStateSources sources = Sources(reactions);
    const auto car = std::find_if(Fleet().Catalogue.Objects.begin(), Fleet().Catalogue.Objects.end(),
                                  [](const FleetObject &o) { return o.Kind == Behaviour::Car; });
    ASSERT_NE(car, Fleet().Catalogue.Objects.end());
    const QString caption = Listed(*car).Sensors.at(1001).Name;
    // Ends in a space even when no event follows: a FuelVol of 60 gives "29/60 л ". The unit goes
    // through the StateRows translation context, so it follows an installed translation.
    const QString level = FormatFloat(QStringLiteral("0"), 29, SystemDecimalSeparator()) +
                          QStringLiteral("/%1 ").arg(car->FuelVol) + QCoreApplication::translate("StateRows", "л") + u' ';
    const TReactionInfo &refuel = reactions.at(RefuelReaction), &drain = reactions.at(DrainReaction);
    const TColor listBackground = sources.Colours.ListBackground, listText = sources.Colours.ListText;
    struct Case {
        const char *name;
        std::vector<Kind> events;
        QString state;
        TColor background, text;
    };
    // Both orders of the pair are here to show that the later event wins, not one kind over the
    // other.
    const Case cases[] = {
        {"no event", {}, {}, listBackground, listText},
        {"a refuel", {Kind::Refuel}, refuel.StateMsgText, refuel.StateMsgBgColor, refuel.StateMsgFontColor},
        {"a drain", {Kind::Drain}, drain.StateMsgText, drain.StateMsgBgColor, drain.StateMsgFontColor},
        {"a drain after a refuel", {Kind::Refuel, Kind::Drain}, drain.StateMsgText, drain.StateMsgBgColor,
         drain.StateMsgFontColor},
        {"a refuel after a drain", {Kind::Drain, Kind::Refuel}, refuel.StateMsgText, refuel.StateMsgBgColor,
         refuel.StateMsgFontColor},
    };
    for (const Case &c : cases) {
        TSMovePointSet objects{{car->Id, Listed(*car)}};
        LiveRig::RecordingSink sink;
        TLiveUpdates live(objects, reactions, sink, [] { return kNow; });
        // 0.01 of a day puts the position 14.4 minutes before now. The events follow it by a
        // second each, so they too lie in the past.
        QByteArray buffer = TankFrames(*car, 29, kNowUtc - 0.01, c.events);
        live.ParseServerData(buffer);
        TSMovePoint &record = objects.at(car->Id);
        const TStateRow fuel = RowOf(StateRows::ForObject(record, car->Id, sources), caption);
        // The level already ends in a space, so an event's text stands after two of them.
        EXPECT_EQ(fuel.Value, c.state.isEmpty() ? level : level + u' ' + c.state) << c.name;
        EXPECT_EQ(fuel.Background, c.background) << c.name;
        EXPECT_EQ(fuel.TextColor, c.text) << c.name;

        QTemporaryDir folder;
        TMemIniFile file(folder.filePath(QStringLiteral("state.ini")), TMemIniFile::Empty);
        ObjectStateFile::Write(file, qint64(car->Id), record);
        // A fresh record, so whatever it shows after loading can only have come from the file or
        // the object list, not from the live record.
        TSMovePoint restarted = Listed(*car);
        ObjectStateFile::Load(file, qint64(car->Id), restarted, kNow, reactions);
        const TStateRow again = RowOf(StateRows::ForObject(restarted, car->Id, sources), caption);
        EXPECT_EQ(again.Value, level) << c.name << ", restarted";
        EXPECT_EQ(again.Background, listBackground) << c.name << ", restarted";
        EXPECT_EQ(again.TextColor, listText) << c.name << ", restarted";
    }
}

} // namespace
