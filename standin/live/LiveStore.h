#pragma once

#include "standin/generator/FleetModel.h"
#include "standin/generator/VehicleSimulator.h"

#include <memory>
#include <optional>
#include <vector>

class DbConnection;
class DbTransaction;
class FleetWriter;

// The link's side of the stand-in database: the fleets the fill recorded,
// the newest stored row of an object, the rows the link adds, and the
// objects' commands. Failures throw EDbError.
class LiveStore {
public:
    explicit LiveStore(DbConnection &connection);
    ~LiveStore();

    std::vector<FleetOptions> RecordedFleets();
    // -1 when the object has no rows.
    FleetClock LastStored(quint64 objectId);
    void Store(quint64 objectId, const std::vector<TrackRow> &rows);
    void Commit();
    // The COMMAND value of an object's command, when the object has it.
    std::optional<int> CommandKind(quint64 objectId, int commandId);

private:
    DbConnection &connection_;
    std::unique_ptr<DbTransaction> read_;
    std::unique_ptr<FleetWriter> writer_;
};
