#pragma once

#include "standin/generator/FleetModel.h"

#include <functional>
#include <memory>

class DbConnection;
class DbTransaction;
class DbQuery;

// Writes a fleet into the stand-in database through one read-write
// transaction, committed every few hundred thousand track rows. Database
// failures throw EDbError; what was not committed is rolled back.
class FleetWriter {
public:
    explicit FleetWriter(DbConnection &connection);
    ~FleetWriter();

    // Removes what an earlier run wrote for the catalogue's dispatcher groups
    // (their objects with tracks and descriptions, dispatchers, drivers and
    // the catalogue's reactions), then writes the catalogue. The groups'
    // change counters move on, so workstations reload their cached lists.
    void ReplaceCatalogue(const FleetCatalogue &catalogue);
    // Keeps what makes the demo fleet again (its options and first day),
    // for the live link to go on with it.
    void RecordFleet(const FleetModel &model);
    void WriteTrack(quint64 objectId, const std::vector<TrackRow> &rows);
    // The server's event rows of the track (EventRows).
    void WriteEvents(const FleetObject &object, const ObjectTrack &track);
    void WriteEventRows(const FleetObject &object, const std::vector<EventRow> &rows);
    // The track's waybill shifts (WAYBILL_SHIFTS).
    void WriteShifts(const FleetObject &object, const ObjectTrack &track);
    void WriteShiftRows(const FleetObject &object, const std::vector<WaybillShift> &shifts);
    void Commit();

private:
    std::unique_ptr<DbQuery> Statement(const QString &sql);
    void Execute(const QString &sql, const std::function<void(DbQuery &)> &bind = {});
    void DeleteEarlierRun(const FleetCatalogue &catalogue);
    void WriteObject(const FleetObject &object);
    // The identifier of the model of this name in models, added when missing.
    qint64 ModelId(const QString &name);

    DbConnection &connection_;
    std::unique_ptr<DbTransaction> transaction_;
    class TrackInsert;
    std::unique_ptr<TrackInsert> trackBlock_;
    std::unique_ptr<TrackInsert> trackRow_;
    std::unique_ptr<DbQuery> eventInsert_;
    qint64 rowsSinceCommit_ = 0;
};
