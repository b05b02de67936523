/*
 * Serves the link's database reads and writes over one connection. Queries share a single
 * read-only transaction that lives as long as the store; being read-committed, it lets a later
 * query see what was committed meanwhile. Rows go through a separate writer and need a Commit
 * after the Store calls.
 */
#include "standin/live/LiveStore.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "standin/generator/FleetWriter.h"

LiveStore::LiveStore(DbConnection &connection)
    : connection_(connection),
      read_(std::make_unique<DbTransaction>(&connection, DbIsolation::ReadOnlyReadCommitted)),
      writer_(std::make_unique<FleetWriter>(connection)) {}

// Defined here because the header only declares the transaction and writer types, and deleting
// them needs their full definitions.
LiveStore::~LiveStore() = default;

// Until stays unset here: LiveFleet fills it in with its horizon. The order by G_ID keeps the
// fleets in the same order at each start.
std::vector<FleetOptions> LiveStore::RecordedFleets() {
    DbQuery query(&connection_, read_.get());
    query.SetSQL("select OBJECTS, SEED, CENTRE_LON, CENTRE_LAT, FIRST_DAY from STANDIN_FLEET order by G_ID");
    std::vector<FleetOptions> fleets;
    for (query.Open(); !query.Eof(); query.Next()) {
        FleetOptions options;
        options.Objects = query.Field(0).AsInteger();
        options.Seed = quint64(query.Field(1).AsInt64());
        options.Centre = {query.Field(2).AsFloat(), query.Field(3).AsFloat()};
        options.From = query.Field(4).AsDateTime();
        fleets.push_back(options);
    }
    return fleets;
}

FleetClock LiveStore::LastStored(quint64 objectId) {
    DbQuery query(&connection_, read_.get());
    query.SetSQL("select max(OBJ_TIME) from GROUPTRACK where GROUP_ID = :ID");
    query.ParamByName("ID").SetAsInt64(qint64(objectId));
    query.Open();
    // max() over no rows still returns one row, holding null, so the null test is what finds an
    // object without a track.
    return query.Eof() || query.Field(0).IsNull() ? -1 : DateTimeToClock(query.Field(0).AsDateTime());
}

void LiveStore::Store(quint64 objectId, const std::vector<TrackRow> &rows) {
    if (!rows.empty())
        writer_->WriteTrack(objectId, rows);
}

void LiveStore::Commit() { writer_->Commit(); }

// The object is part of the condition, so a command's number given with another object's id yields
// nullopt.
std::optional<int> LiveStore::CommandKind(quint64 objectId, int commandId) {
    DbQuery query(&connection_, read_.get());
    query.SetSQL("select COMMAND from commands where OBJ_ID = :OBJ and ID = :ID");
    query.ParamByName("OBJ").SetAsInt64(qint64(objectId));
    query.ParamByName("ID").SetAsInteger(commandId);
    query.Open();
    if (query.Eof())
        return std::nullopt;
    return query.Field(0).AsInteger();
}
