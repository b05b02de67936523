/*
 * Builds small demo fleets from set seeds and checks the rules the generator keeps: repeatable
 * output, row cadence, trips along roads, working hours, text lengths and character set. The tests
 * share no state; most walk the catalogue by index and ask the model for the track with the same
 * index, then hold its rows, events or shifts against the catalogue entry. Two tests pass the
 * tracks on, one to the path analysis and one to EventRows, and check what comes out. Several
 * loops count what they checked, so that a fleet without such cases fails.
 */
#include "FleetTestSupport.h"

#include "platform/db/Win1251.h"
#include "standin/generator/EventRows.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Compares exactly, floating-point fields included, because an equal seed must reproduce the same
// values. Only the fields listed count: one added to TrackRow stays unchecked until it is added
// here.
bool SameRow(const TrackRow &a, const TrackRow &b) {
    return a.RegTime == b.RegTime && a.X == b.X && a.Y == b.Y && a.H == b.H && a.Vel == b.Vel && a.Cur == b.Cur &&
           a.Nav == b.Nav && a.Pow == b.Pow && a.Fuel1 == b.Fuel1 && a.Fuel2 == b.Fuel2 && a.Fuel1_2 == b.Fuel1_2 &&
           a.UnivIn1 == b.UnivIn1 && a.Switches == b.Switches && a.Rash == b.Rash && a.Rash_2 == b.Rash_2 &&
           a.PType == b.PType;
}

bool SameTracks(const FleetModel &a, const FleetModel &b) {
    for (std::size_t i = 0; i < a.Catalogue().Objects.size(); ++i) {
        const ObjectTrack ta = a.Track(i), tb = b.Track(i);
        // The sizes come first: std::equal is given only one end and would read past a shorter
        // tb.Rows.
        if (ta.Rows.size() != tb.Rows.size() || !std::equal(ta.Rows.begin(), ta.Rows.end(), tb.Rows.begin(), SameRow))
            return false;
    }
    return true;
}

// Shortest distance from p to the road shapes, found by testing each segment of each edge in the
// local plane. Without segments it returns the starting 1e12, which fails the caller's limit of
// 15.
double DistanceToRoads(const RoadNetwork &roads, const LocalPoint &p) {
    double best = 1e12;
    for (const RoadEdge &edge : roads.Edges())
        for (std::size_t i = 1; i < edge.Shape.size(); ++i) {
            const LocalPoint a = edge.Shape[i - 1], b = edge.Shape[i];
            const double dx = b.E - a.E, dy = b.N - a.N, len2 = dx * dx + dy * dy;
            // t is the place of the foot of the perpendicular along the segment, held to 0..1 so
            // that a point beyond an end is measured to that end. From (0, 0) to (10, 0) the point
            // (13, 4) gives 1.3, held to 1, and a distance of 5. Two equal shape points would
            // divide by zero, so t is 0 there.
            const double t = len2 > 0 ? std::clamp(((p.E - a.E) * dx + (p.N - a.N) * dy) / len2, 0.0, 1.0) : 0;
            best = std::min(best, std::hypot(p.E - a.E - t * dx, p.N - a.N - t * dy));
        }
    return best;
}

} // namespace

TEST(FleetModel, SameSeedGivesTheSameFleetAndAnotherSeedAnother) {
    const FleetModel first = FleetModel::Demo(SmallDemo(7));
    const FleetModel again = FleetModel::Demo(SmallDemo(7));
    const FleetModel other = FleetModel::Demo(SmallDemo(8));
    EXPECT_TRUE(SameTracks(first, again));
    EXPECT_FALSE(SameTracks(first, other));
    ASSERT_EQ(first.Catalogue().Objects.size(), again.Catalogue().Objects.size());
    for (std::size_t i = 0; i < first.Catalogue().Objects.size(); ++i) {
        EXPECT_EQ(first.Catalogue().Objects[i].Id, again.Catalogue().Objects[i].Id);
        EXPECT_EQ(first.Catalogue().Objects[i].Name, again.Catalogue().Objects[i].Name);
    }
    // The photo is compared as encoded bytes, so drawing and JPEG encoding must both repeat.
    EXPECT_EQ(first.Catalogue().Drivers[0].Photo, again.Catalogue().Drivers[0].Photo);
}

TEST(FleetModel, RowsAreInTimeOrderInsideThePeriodAtTrackerCadence) {
    const FleetModel model = FleetModel::Demo(SmallDemo(11, 8, 3));
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
        const ObjectTrack track = model.Track(i);
        SCOPED_TRACE(model.Catalogue().Objects[i].Name.toStdString());
        for (std::size_t r = 0; r < track.Rows.size(); ++r) {
            const TrackRow &row = track.Rows[r];
            ASSERT_GE(row.RegTime, model.From());
            ASSERT_LE(row.RegTime, model.Until());
            if (r == 0)
                continue;
            const qint64 step = SecondsBetween(track.Rows[r - 1].RegTime, row.RegTime);
            ASSERT_GT(step, 0) << "row " << r;
            bool inGap = false;
            for (const FleetEvent &gap : EventsOf(track, FleetEventKind::Gap)) {
                // A gap belongs to the step in which it starts. Only such a step may be longer
                // than 300 seconds, and it still has to go forward in time.
                inGap = inGap || (gap.Start >= track.Rows[r - 1].RegTime && gap.Start <= row.RegTime);
            }
            if (!inGap) {
                ASSERT_LE(step, 300) << "row " << r;
            }
        }
        for (const FleetEvent &trip : EventsOf(track, FleetEventKind::Trip)) {
            // Inside a trip the limit falls from 300 seconds to 30, and no gap is excused.
            const auto rows = RowsBetween(track, trip.Start, trip.End);
            for (std::size_t r = 1; r < rows.size(); ++r) {
                const qint64 step = SecondsBetween(rows[r - 1].RegTime, rows[r].RegTime);
                ASSERT_GE(step, 1);
                ASSERT_LE(step, 30) << "moving cadence broken inside a trip";
                ASSERT_TRUE(rows[r].Switches & IgnitionBit) << "a trip with the ignition off";
            }
        }
    }
}

TEST(FleetModel, TripsFollowTheRoadNetwork) {
    const FleetModel model = FleetModel::Demo(SmallDemo(5, 4, 2));
    const GeoFrame &frame = model.Roads().Frame();
    int checked = 0;
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
        const ObjectTrack track = model.Track(i);
        // DistanceToRoads goes through the whole network for a single row, so only one row in
        // seven is measured.
        for (std::size_t r = 0; r < track.Rows.size(); r += 7) {
            const TrackRow &row = track.Rows[r];
            // Rows without a valid position, and rows at a standstill or a crawl, say little about
            // following a road, so they are passed over.
            if (!row.Nav || row.Vel < 5)
                continue;
            ASSERT_LT(DistanceToRoads(model.Roads(), frame.ToLocal({row.X, row.Y})), 15.0);
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

TEST(FleetModel, OneObjectNeverMovesAndOneNeverReports) {
    const FleetModel model = FleetModel::Demo(SmallDemo(3, 5, 2));
    const auto &objects = model.Catalogue().Objects;
    // The test relies on the places of these two behaviours in a fleet with these options, and
    // stops here if they change.
    ASSERT_EQ(objects[3].Kind, Behaviour::Stationary);
    ASSERT_EQ(objects[4].Kind, Behaviour::Silent);
    EXPECT_TRUE(model.Track(4).Rows.empty());

    const ObjectTrack still = model.Track(3);
    ASSERT_GT(still.Rows.size(), 100u);
    const GeoFrame &frame = model.Roads().Frame();
    const LocalPoint first = frame.ToLocal({still.Rows[0].X, still.Rows[0].Y});
    for (const TrackRow &row : still.Rows) {
        EXPECT_EQ(row.Vel, 0);
        EXPECT_LT(Distance(first, frame.ToLocal({row.X, row.Y})), 10.0);
    }
    EXPECT_TRUE(EventsOf(still, FleetEventKind::Trip).empty());
}

TEST(FleetModel, CatalogueFitsTheColumnsAndIsComplete) {
    const FleetModel model = FleetModel::Demo(SmallDemo(1, 25, 1));
    const FleetCatalogue &c = model.Catalogue();
    // Sets drop duplicates, so their sizes at the end tell whether the identifiers are unique and
    // how many behaviours occur.
    QSet<quint64> ids;
    QSet<Behaviour> kinds;
    for (const FleetObject &o : c.Objects) {
        ids.insert(o.Id);
        kinds.insert(o.Kind);
        // A double holds whole numbers exactly up to 2 to the power of 53; above that,
        // neighbouring identifiers would merge.
        EXPECT_LT(o.Id, quint64(1) << 53) << "identifiers pass through floating-point parameters";
        EXPECT_LE(o.Name.size(), 30);
        EXPECT_LE(o.Description.size(), 60);
        EXPECT_LE(o.Vin.size(), 20);
        EXPECT_LE(o.RegNum.size(), 20);
        EXPECT_LE(o.Model.size(), 50);
        EXPECT_TRUE(o.Model.contains("  ")) << "make and model are split at two blanks";
        EXPECT_LE(o.EngineNum.size(), 15);
        EXPECT_LE(o.Category.size(), 10);
        EXPECT_LE(o.CorpuseType.size(), 15);
        EXPECT_LE(o.Sim.size(), 15);
        EXPECT_LE(o.MapTextTemplate.size(), 35);
        EXPECT_GT(o.FuelVol, 0);
        for (const Sensor &s : o.Sensors) {
            EXPECT_LE(s.Name.size(), 20);
            EXPECT_LE(s.UFormat.size(), 10);
            EXPECT_GT(s.MappedIn, 0) << "the workstation lists only mapped sensors";
        }
        for (const Command &cmd : o.Commands)
            EXPECT_LE(cmd.Name.size(), 20);
        EXPECT_FALSE(o.Maintenances.empty());
    }
    EXPECT_EQ(ids.size(), qsizetype(c.Objects.size()));
    EXPECT_EQ(kinds.size(), 8);
    for (const Reaction &r : c.Reactions) {
        EXPECT_LE(r.DispMsgText.size(), 35);
        EXPECT_LE(r.StateMsgText.size(), 35);
        EXPECT_GE(r.PlaySound, 0);
        EXPECT_LE(r.PlaySound, 15);
    }
    for (const Driver &d : c.Drivers) {
        EXPECT_LE(d.Name.size(), 45);
        EXPECT_LE(d.Phone.size(), 15);
        EXPECT_LE(d.Role.size(), 18);
        EXPECT_LE(d.GroupName.size(), 35);
        EXPECT_LE(d.Description.size(), 128);
        // Bytes that can't be decoded give a null image of size 0 x 0, so the size check also
        // proves that decoding worked.
        const QImage photo = QImage::fromData(d.Photo, "JPEG");
        EXPECT_EQ(photo.size(), QSize(112, 144));
        EXPECT_LT(d.Photo.size(), 8000);
    }
    ASSERT_FALSE(c.Dispatchers.empty());
    EXPECT_EQ(c.Dispatchers[0].Login, "DEMO");
    EXPECT_EQ(c.Dispatchers[0].Rights, 15);
}

TEST(FleetModel, AnalysisSeesEveryRefuelAndDrainOfTheFirstTankAndNoOther) {
    const FleetModel model = FleetModel::Demo(SmallDemo(21, 10, 6));
    int checked = 0;
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
        const FleetObject &object = model.Catalogue().Objects[i];
        const ObjectTrack track = model.Track(i);
        SCOPED_TRACE(object.Name.toStdString());
        // The model's own record of fills and drains, in the order of track.Events. The analysis
        // is not given these events, only the rows, the object and the period. Its findings are
        // matched by index, so both lists have to run in the same order.
        std::vector<FleetEvent> expected;
        for (const FleetEvent &e : track.Events)
            if (e.Kind == FleetEventKind::Refuel || e.Kind == FleetEventKind::Drain)
                expected.push_back(e);
        const TInterestPointList events = PathEvents(track.Rows, object, model.From(), model.Until());
        const auto seen = OfKinds(events, {ikRefuelling, ikLossOfFuel});
        ASSERT_EQ(seen.size(), expected.size());
        for (std::size_t k = 0; k < seen.size(); ++k) {
            // Two conditions are compared: both sides are a refuel or neither is, which after the
            // filters means a drain.
            EXPECT_EQ(seen[k].Kind == ikRefuelling, expected[k].Kind == FleetEventKind::Refuel);
            EXPECT_NEAR(seen[k].Value, expected[k].Value, 3.0);
            EXPECT_LE(seen[k].StartTime, expected[k].Start);
            EXPECT_GT(seen[k].StartTime, expected[k].Start - 10 * OneMinute);
            ++checked;
        }
    }
    EXPECT_GE(checked, 3);
}

TEST(FleetModel, EveryPlaceOfTheFleetIsReachableFromEveryDepot) {
    const RoadNetwork roads = RoadNetwork::Build(FleetOptions().Centre, 99);
    std::vector<int> places = roads.Customers();
    places.insert(places.end(), roads.FuelStations().begin(), roads.FuelStations().end());
    places.insert(places.end(), roads.BusLoop().begin(), roads.BusLoop().end());
    for (int depot : roads.Depots())
        for (int place : places) {
            // The lists of places may contain the depot itself, and no route is asked for from a
            // node to itself.
            if (place != depot) {
                EXPECT_FALSE(roads.QuickestRoute(depot, place).Empty()) << depot << " to " << place;
            }
        }
}

TEST(FleetModel, WorkingDaysRunOnTheLocalClockOfTheCentre) {
    // The default centre lies three hours east of Greenwich: nobody but the
    // buses sets off between midnight and five in the morning, local time.
    const FleetModel model = FleetModel::Demo(SmallDemo(13, 12, 4));
    // The 3 hours added below hold only for this offset, so another one stops the test here.
    ASSERT_EQ(model.UtcOffsetSeconds(), 3 * 3600);
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
        if (model.Catalogue().Objects[i].Kind == Behaviour::Bus)
            continue;
        for (const FleetEvent &trip : EventsOf(model.Track(i), FleetEventKind::Trip)) {
            // The whole part of the time is the day, the rest the time of day. A trip at 02:30 UTC
            // becomes 5.5 and passes; one at 23:00 UTC runs over midnight, becomes 2.0 and fails.
            const double localHour = std::fmod(trip.Start + 3 * OneHour, 1.0) * 24;
            EXPECT_GE(localHour, 5.0) << model.Catalogue().Objects[i].Name.toStdString();
        }
    }
}

// Every tracker is supplied through the ignition switch and reads its own
// cell exactly while the ignition is off (or its supply is cut), so that
// the reports' engine rule sees engine-off parkings.
TEST(FleetModel, EveryTrackerRunsOnItsCellWithTheIgnitionOff) {
    const FleetModel model = FleetModel::Demo(SmallDemo(5, 6, 2));
    int cellRows = 0;
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
        const FleetObject &o = model.Catalogue().Objects[i];
        SCOPED_TRACE(o.Name.toStdString());
        EXPECT_TRUE(o.TrackerOnIgnition);
        const ObjectTrack track = model.Track(i);
        const std::vector<FleetEvent> cuts = EventsOf(track, FleetEventKind::PowerLoss);
        for (const TrackRow &row : track.Rows) {
            // Both ends belong to the cut, so a row reported at the very moment it starts or ends
            // counts as cut.
            const bool cut = std::any_of(cuts.begin(), cuts.end(), [&](const FleetEvent &e) {
                return e.Start <= row.RegTime && row.RegTime <= e.End;
            });
            const bool onCell = row.Pow < 0.8f * float(o.Voltage);
            // An equality, so it holds both ways: a row on the cell needs a cut or the ignition
            // off, and a row under either must read low. For a 12 volt object the limit is 9.6.
            ASSERT_EQ(onCell, cut || !(row.Switches & IgnitionBit)) << row.RegTime;
            cellRows += onCell;
        }
    }
    EXPECT_GT(cellRows, 100);
}

// The stand-in's database speaks WIN1251: a text of the catalogue it could
// not hold would reach every view as question marks.
TEST(FleetModel, EveryCatalogueTextFitsTheDatabasesCharacterSet) {
    // Held by value, so the catalogue outlives the temporary model it is taken from.
    const FleetCatalogue catalogue = FleetModel::Demo(SmallDemo(1, 25, 1)).Catalogue();
    QStringList texts;
    for (const DispatcherGroup &g : catalogue.Groups)
        texts << g.Name;
    for (const Dispatcher &d : catalogue.Dispatchers)
        texts << d.Login << d.DisplayName;
    for (const Reaction &r : catalogue.Reactions)
        texts << r.DispMsgText << r.StateMsgText;
    for (const FleetObject &o : catalogue.Objects) {
        texts << o.Name << o.Description << o.Vin << o.RegNum << o.Model << o.EngineNum << o.Category
              << o.CorpuseType << o.Sim << o.SmsPhone << o.MapTextTemplate;
        for (const Sensor &s : o.Sensors)
            texts << s.Name << s.UFormat;
        for (const Command &c : o.Commands)
            texts << c.Name;
        for (const Maintenance &m : o.Maintenances)
            texts << m.Name;
    }
    for (const Driver &d : catalogue.Drivers)
        texts << d.Name << d.FirstName << d.Patronymic << d.Surname << d.Address << d.Role << d.Phone << d.Phone2
              << d.GroupName << d.Description;
    ASSERT_GT(texts.size(), 300);
    for (const QString &text : texts)
        EXPECT_EQ(FromWin1251(ToWin1251(text)), text) << text.toStdString();
}

// The server's event rows of the demo fleet: in time order, texts within the
// table's columns, each sensor row named after its switch sensor, a door
// opened before it closes, and every row placed at a valid fix.
TEST(FleetModel, EventRowsNameTheirSourcesAndFitTheEventsTable) {
    const FleetModel model = FleetModel::Demo(SmallDemo(5, 8, 2));
    QSet<int> sources;
    int doorRows = 0;
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
        const FleetObject &object = model.Catalogue().Objects[i];
        const ObjectTrack track = model.Track(i);
        const std::vector<EventRow> rows = EventRows::Of(object, track);
        SCOPED_TRACE(object.Name.toStdString());
        bool doorOpen = false;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const EventRow &row = rows[r];
            // Packs source and element into one number: source 4 with element 2 gives 40002.
            // Elements of 1000 and more fall together, so 1000 and 1500 of source 4 both give
            // 41000.
            sources.insert(row.SourceId * 10000 + std::min(row.ElemId, 1000));
            if (r > 0) {
                EXPECT_GE(row.ObjTime, rows[r - 1].ObjTime);
            }
            EXPECT_FALSE(row.Message.isEmpty());
            EXPECT_LE(row.Message.size(), EventRows::MaxText);
            EXPECT_LE(row.SourceName.size(), EventRows::MaxText);
            EXPECT_GE(row.ObjTime, model.From());
            EXPECT_LE(row.ObjTime, model.Until());
            EXPECT_NE(row.X, 0) << "placed at a valid fix";
            // Elements below FirstSystemSensor are identifiers of the object's own sensors, which
            // is why the row can be looked up in its sensor list.
            if (row.SourceId == EventRows::EngineSource && row.ElemId < EventRows::FirstSystemSensor) {
                const auto sensor = std::find_if(object.Sensors.begin(), object.Sensors.end(),
                                                 [&](const Sensor &s) { return s.Id == row.ElemId; });
                ASSERT_NE(sensor, object.Sensors.end());
                EXPECT_EQ(sensor->SType, 2);
                EXPECT_EQ(row.SourceName, sensor->Name);
                if (sensor->Name == QString::fromUtf8("Дверь кузова")) {
                    const bool opens = row.Message.startsWith(QString::fromUtf8("Включение"));
                    // Each door row must flip the state, which starts closed for each object.
                    // Opening while closed passes and so does closing while open, but two openings
                    // in a row fail. An object may end its rows with the door open.
                    EXPECT_NE(opens, doorOpen) << "a door opens, then closes";
                    doorOpen = opens;
                    ++doorRows;
                }
            }
        }
    }
    EXPECT_GT(doorRows, 0);
    // Packed in the same way as the sources gathered above. These five have to occur somewhere in
    // the fleet; further ones are allowed.
    const QSet<int> expected = {1 * 10000 + 100, 4 * 10000 + 1000, 9 * 10000 + 550, 4 * 10000 + 1, 4 * 10000 + 2};
    for (int source : expected)
        EXPECT_TRUE(sources.contains(source)) << source;
}

// A waybill names its driver as the driver list and the object card do.
TEST(FleetModel, WaybillsNameTheObjectsOwnDrivers) {
    const FleetModel model = FleetModel::Demo(SmallDemo(7, 6, 3));
    const FleetCatalogue &c = model.Catalogue();
    int shifts = 0;
    for (std::size_t i = 0; i < c.Objects.size(); ++i) {
        QStringList names;
        // The object lists its drivers by identifier while a shift holds a name, so the names are
        // gathered first.
        for (const Driver &driver : c.Drivers)
            if (std::count(c.Objects[i].DriverIds.begin(), c.Objects[i].DriverIds.end(), driver.Id))
                names << driver.Name;
        for (const WaybillShift &shift : model.Track(i).Shifts) {
            EXPECT_TRUE(names.contains(shift.Driver)) << shift.Driver.toStdString();
            ++shifts;
        }
    }
    EXPECT_GT(shifts, 0);
}
