/*
 * Provides the fixture truck and its day to the chart tests. The generated fleet is written to a
 * Firebird database and the day is read back by the real loader thread, so the tests see a path as
 * the workstation loads it. Instance does this once and shares the result; PathWith makes separate
 * copies with another choice of sensors. A load that times out or brings too few points is told in
 * Error, which a test must check before it uses the path.
 */
#include "tests/workstation/paths/PathChartsFixture.h"

#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/FleetSensors.h"

#include "platform/db/DbConnection.h"
#include "platform/db/ServiceSettings.h"
#include "standin/generator/FixtureFleet.h"
#include "standin/generator/FleetModel.h"
#include "standin/generator/FleetWriter.h"
#include "workstation/core/SqlThread.h"
#include "workstation/paths/PathSensorEntries.h"

#include <QPointer>
#include <QTemporaryDir>

namespace {

// An upper limit of two minutes; the wait ends as soon as the loader is gone.
constexpr int WaitMs = 120000;

QString FixtureDatabase(const FleetModel &model) {
    const QString path = FirebirdSandbox::Instance().StandinDatabase();
    DbConnection connection;
    connection.SetDatabaseName(path);
    connection.SetAccount(ServiceSettings::Load().Workstation());
    connection.Connect();
    FleetWriter writer(connection);
    writer.ReplaceCatalogue(model.Catalogue());
    writer.WriteTrack(model.Catalogue().Objects[FixtureFleet::TruckIndex].Id,
                      model.Track(FixtureFleet::TruckIndex).Rows);
    // The loader gets just the database path and account and reads over its own connection, which
    // cannot see the rows until they are committed.
    writer.Commit();
    return path;
}

TFixtureTruck Load() {
    TFixtureTruck truck;
    const FleetModel model = FleetModel::Fixture();
    const FleetObject &fleetTruck = model.Catalogue().Objects[FixtureFleet::TruckIndex];
    for (const Reaction &r : model.Catalogue().Reactions)
        truck.Reactions[unsigned(r.Id)].StateMsgText = r.StateMsgText;
    truck.Object.Name = fleetTruck.Name;
    truck.Object.Rash = 0.3f;
    truck.Object.Rash2 = 0.25f;
    // Must come before the mask is built, because MaskBit searches this sensor list.
    ListFleetSensors(fleetTruck, truck.Object);
    // Speed, sending, the ignition (bit 0 of the switches) and the fuel level.
    auto path = std::make_shared<TTrackContainer>();
    path->ObjectId = fleetTruck.Id;
    path->SensorItemMask = 3 | TFixtureTruck::MaskBit(truck.Object, 1) | TFixtureTruck::MaskBit(truck.Object, 1001);
    path->DigitalCount = 1;
    path->DigitalBits[0] = 0;
    path->AnalogCount = 1;
    path->AnalogColumns[0] = TSensorInfo::TrackColumnFor(1001);
    path->PeriodFrom = FixtureFleet::Start();
    path->PeriodTo = FixtureFleet::End();

    // Lives until the function returns, so the loader's cache folder exists while it runs.
    QTemporaryDir work;
    TSMovePointSet objects{{fleetTruck.Id, truck.Object}};
    const TTrackSource source{FixtureDatabase(model), ServiceSettings::Load().Workstation(),
                              work.filePath(QStringLiteral("RoutesCash6"))};
    // The thread object deletes itself when done. QPointer then turns null, which is the sign of
    // completion waited for below.
    QPointer<TSQLThread> loader =
        new TSQLThread(path, &objects, 1, source, FixtureFleet::Start(), FixtureFleet::End(), false);
    loader->start();
    // After a timeout the point count is not looked at, since the thread may still be filling the
    // path.
    if (!QTest::qWaitFor([&] { return loader.isNull(); }, WaitMs) || path->Points.size() < 100)
        truck.Error = QStringLiteral("the truck's day did not load");
    truck.Path = path;
    return truck;
}

} // namespace

// The bit number is the sensor's place in the dialog's list: an entry at index 5 gives 1 << 5 =
// 32. An unknown sensor gives 0, which changes nothing when combined into a mask.
quint32 TFixtureTruck::MaskBit(const TSMovePoint &object, unsigned sensorId) {
    const std::vector<TPathSensorEntry> entries = PathSensorEntries::Build(object);
    for (std::size_t k = PathSensorEntries::FixedEntries; k < entries.size(); ++k)
        if (entries[k].HasSensor && entries[k].SensorId == sensorId)
            return 1u << k;
    return 0;
}

const TFixtureTruck &TFixtureTruck::Instance() {
    // The first call loads and later calls return the same object, so a failed load is not tried
    // again.
    static const TFixtureTruck truck = Load();
    return truck;
}

// The points are copied, so a test may change its path without touching the shared truck. Events
// are not copied; a test that needs them sets them itself.
std::shared_ptr<TTrackContainer> PathWith(const TFixtureTruck &truck, quint32 mask) {
    auto path = std::make_shared<TTrackContainer>();
    path->ObjectId = truck.Path->ObjectId;
    path->PeriodFrom = truck.Path->PeriodFrom;
    path->PeriodTo = truck.Path->PeriodTo;
    path->Points = truck.Path->Points;
    path->AvgSpeed = truck.Path->AvgSpeed;
    path->DistanceKm = truck.Path->DistanceKm;
    path->LastFuel = truck.Path->LastFuel;
    path->SensorItemMask = mask;
    path->AnalogColumns = truck.Path->AnalogColumns;
    path->DigitalBits = truck.Path->DigitalBits;
    path->LoadState = TTrackLoadState::Ready;
    const std::vector<TPathSensorEntry> entries = PathSensorEntries::Build(truck.Object);
    // The slot counts follow from the mask, with kind 2 counted as digital and other kinds as
    // analog. A mask of 0 leaves both at zero, for a caller that fills in the sensors later.
    for (std::size_t k = PathSensorEntries::FixedEntries; k < entries.size(); ++k)
        if ((mask >> k) & 1)
            ++(entries[k].Kind == 2 ? path->DigitalCount : path->AnalogCount);
    return path;
}
