/*
 * Fills the object, reaction and driver records from server queries or local cache files, with
 * local tables between the rows and the files. An object load first reads the sensors, commands
 * and maintenance of all objects, then walks the object list and hands each object its rows by id.
 * Objects, sensors and reactions are merged into existing records: marked before the rows come,
 * and erased if still marked after a whole list. A cache that cannot be used falls back to the
 * server. Failed queries throw inside a server load, which catches them, so its caller gets false.
 */
#include "workstation/core/DataLists.h"

#include "platform/db/DbTransaction.h"
#include "platform/debuglog/DebugLog.h"
#include "platform/inifile/IniFile.h"
#include "workstation/core/ListRows.h"
#include "workstation/core/RowsByObject.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/StaleCopies.h"

#include <QFile>
#include <QScopeGuard>
#include <stdexcept>

namespace {

// A query of a list load failed; its error event has already reported why.
class ELoadFailed : public std::runtime_error {
public:
    explicit ELoadFailed(const QString &what) : std::runtime_error(what.toStdString()) {}
};

// DbQuery::Next returns false for a failed read, not for the end of the rows, which the loops test
// with Eof. Throwing here keeps a broken read from passing for a complete list.
void Next(DbQuery &query) {
    if (!query.Next())
        throw ELoadFailed(QStringLiteral("Reading failed: ") + query.SQL());
}

void Log(const QString &what, const std::exception &error) {
    DebugLog(what + QStringLiteral(": ") + QString::fromUtf8(error.what()));
}

// Starts a row of one of the tables that hold the rows of all objects.
void AppendObjectRow(TLocalTable &table, const TNamedRow &serverRow, quint64 id) {
    table.Append();
    table.AssignByName(serverRow);
    table.SetValue(QStringLiteral("OBJ_ID"), qlonglong(id));
}

} // namespace

// The transaction is borrowed, not owned, and all six queries share it, so one commit ends the
// reading of a whole load.
TDataLists::TDataLists(DbConnection *connection, DbTransaction *readTransaction,
                       const DbComponent::ErrorEvent &onError)
    : read_(readTransaction), getObjList_(connection, readTransaction),
      getSensors_(connection, readTransaction), loadCommands_(connection, readTransaction),
      getTOList_(connection, readTransaction), getReactionsList_(connection, readTransaction),
      loadDrivers_(connection, readTransaction) {
    const std::pair<DbQuery *, const char *> queries[] = {
        {&getObjList_, ServerSql::ObjectList},     {&getSensors_, ServerSql::ObjectSensors},
        {&loadCommands_, ServerSql::ObjectCommands}, {&getTOList_, ServerSql::ObjectMaintenance},
        {&getReactionsList_, ServerSql::Reactions}, {&loadDrivers_, ServerSql::Drivers},
    };
    for (const auto &[query, sql] : queries) {
        query->SetSQL(QString::fromUtf8(sql));
        query->OnError = onError;
    }
}

// Called for every statement, so within one load Start also meets a transaction that is already
// running.
void TDataLists::Run(DbQuery &query) {
    if (!read_->Start() || !query.Open())
        throw ELoadFailed(QStringLiteral("Query failed: ") + query.SQL());
}

// Closes all the queries, opened or not, before the commit. Only a load that found the transaction
// idle commits it; one that was already running is left to whoever started it. Active is asked
// again because a failed start leaves nothing to commit.
void TDataLists::EndRead(bool startedHere) {
    for (DbQuery *query : {&getObjList_, &getSensors_, &loadCommands_, &getTOList_, &getReactionsList_, &loadDrivers_})
        query->Close();
    if (startedHere && read_->Active())
        read_->Commit();
}

// A failure in the sensors, commands or maintenance statement is logged and the load goes on; a
// failure in the object list ends it. Even then the objects reached before the failure keep their
// new values.
bool TDataLists::LoadObjects(bool replaceLocal) {
    if (!Objects)
        return false;
    const TMemIniFile groups(GroupsFile);
    LoadingObjects = true;
    // Must be read before the first Run, which starts the transaction; afterwards it would be
    // false every time and nothing would commit.
    const bool startedHere = !read_->Active();
    // Fires on every way out, after the return value is set, so OnObjectsLoaded and OnLoadFailed
    // are called while LoadingObjects is still true.
    const auto end = qScopeGuard([this, startedHere] {
        EndRead(startedHere);
        LoadingObjects = false;
    });
    try {
        Tables.SensorsNms.EmptyTable();
        Tables.Commands.EmptyTable();
        const TObjectRows sensors = ReadAll(getSensors_, QStringLiteral("Sensors"));
        const TObjectRows commands = ReadAll(loadCommands_, QStringLiteral("Commands"));
        const TObjectRows maintenance = ReadAll(getTOList_, QStringLiteral("Maintenance"));
        getObjList_.ParamByName(QStringLiteral("DNAME")).SetAsString(DispatcherName);
        Run(getObjList_);
        // The table is emptied and the records are marked only once the query has opened, so a
        // query that fails to open leaves both as they were.
        Tables.Objects.EmptyTable();
        for (auto &[id, object] : *Objects)
            object.Stale = true;
        const TDbRowReader serverRow(getObjList_);
        const TObjectRowSource source =
            replaceLocal ? TObjectRowSource::ServerReplacingLocal : TObjectRowSource::Server;
        int commandKey = 0;
        for (; !getObjList_.Eof(); Next(getObjList_)) {
            Tables.Objects.Append();
            Tables.Objects.AssignByName(serverRow);
            Tables.Objects.Post();
            // The id is taken from the posted local row, and an id not in the map yet gets a new
            // record.
            const quint64 id = quint64(Tables.Objects.AsLargeInt(QStringLiteral("GROUP_ID")));
            TSMovePoint &object = (*Objects)[id];
            object.Stale = false;
            FillObjectFromRow(object, Tables.Objects, groups, source, FuelSensitivity);
            MergeSensors(object, id, sensors);
            SetCommands(object, id, commands, commandKey);
            SetMaintenance(object, id, maintenance);
        }
        // Reached only when every row has been read. After a list that broke off, objects it had
        // not come to would still be marked and would be lost here.
        RemoveStaleObjects();
        // Must come before the two tables below are emptied, since the files are written from
        // them. The objects table keeps its rows after the load.
        SaveObjectCaches();
        Tables.Commands.EmptyTable();
        Tables.SensorsNms.EmptyTable();
    } catch (const std::exception &error) {
        Log(QStringLiteral("Object list"), error);
        if (OnLoadFailed)
            OnLoadFailed(QString::fromUtf8(error.what()));
        return false;
    }
    if (OnObjectsLoaded)
        OnObjectsLoaded();
    return true;
}

void TDataLists::RemoveStaleObjects() {
    for (auto it = Objects->begin(); it != Objects->end();) {
        // Object 0 is the navigator, which never comes from the server.
        const bool keep = !it->second.Stale || it->first == 0;
        // Erasing returns the following iterator, so the walk never advances from a removed
        // element.
        it = keep ? std::next(it) : Objects->erase(it);
    }
}

void TDataLists::SaveObjectCaches() {
    if (!CachesInUse())
        return;
    const std::pair<TLocalTable *, QString> caches[] = {
        {&Tables.Objects, CachePaths.Objects},
        {&Tables.SensorsNms, CachePaths.Sensors},
        {&Tables.Commands, CachePaths.Commands},
    };
    for (const auto &[table, file] : caches) {
        // Each file has its own try, so one that cannot be written does not keep the others from
        // being saved.
        try {
            table->SaveToFile(file);
        } catch (const std::exception &error) {
            Log(QStringLiteral("Cache not saved"), error);
        }
    }
}

// Every row of the statement for all the dispatcher's objects. A failure is
// logged and leaves the rows read before it, as when it is marked incomplete.
TDataLists::TObjectRows TDataLists::ReadAll(DbQuery &query, const QString &what) {
    // Starts out as complete; only the catch below clears the flag, which MergeSensors reads
    // before it removes anything.
    TObjectRows kept{TRowsByObject(QStringLiteral("OBJ_ID")), true};
    try {
        query.ParamByName(QStringLiteral("DNAME")).SetAsString(DispatcherName);
        Run(query);
        const TDbRowReader serverRow(query);
        for (; !query.Eof(); Next(query))
            kept.Rows.Keep(serverRow);
    } catch (const std::exception &error) {
        Log(what, error);
        kept.Complete = false;
    }
    query.Close();
    return kept;
}

// Sensors no longer listed go only when the list arrived whole.
void TDataLists::MergeSensors(TSMovePoint &object, quint64 id, const TObjectRows &sensors) {
    // With sensors 1, 2 and 3 known and rows for 1 and 3 arriving, a complete list drops 2. An
    // incomplete one marks nothing, so 2 stays, as its row may simply not have been reached.
    if (sensors.Complete)
        for (auto &[number, sensor] : object.Sensors)
            sensor.Stale = true;
    for (const TRowsByObject::TRow &serverRow : sensors.Rows.Of(id)) {
        TLocalTable &row = Tables.SensorsNms;
        AppendObjectRow(row, serverRow, id);
        // Worked out from the server's row and stored in the local one, so the cache file carries
        // it and LoadSensorNames can merge its rows without this step.
        row.SetValue(QStringLiteral("UFORMAT"), SensorFormat(serverRow));
        row.Post();
        MergeSensorRow(object.Sensors, row);
    }
    if (sensors.Complete)
        std::erase_if(object.Sensors, [](const auto &entry) { return entry.second.Stale; });
}

// Keys run on over all objects of one load.
void TDataLists::SetCommands(TSMovePoint &object, quint64 id, const TObjectRows &commands, int &nextKey) {
    // Commands are rebuilt, not merged, so nothing of the old ones carries over.
    object.Commands.clear();
    for (const TRowsByObject::TRow &serverRow : commands.Rows.Of(id)) {
        TLocalTable &row = Tables.Commands;
        AppendObjectRow(row, serverRow, id);
        row.Post();
        // The counter belongs to the caller: if the first object has three commands and the second
        // two, they get keys 0 to 2 and 3 to 4.
        object.Commands[unsigned(nextKey++)] = CommandFromRow(row);
    }
}

// These rows go straight into the record without a local table. No cache file is written for them,
// and the load from the cache has no step that reads them.
void TDataLists::SetMaintenance(TSMovePoint &object, quint64 id, const TObjectRows &maintenance) {
    object.Maintenance.clear();
    for (const TRowsByObject::TRow &serverRow : maintenance.Rows.Of(id))
        object.Maintenance.push_back(MaintenanceFromRow(serverRow));
}

// A file that is not current counts as missing but stays on disk; only one that fails to load is
// removed.
bool TDataLists::ReadCache(TLocalTable &table, const QString &fileName) {
    if (!CachesInUse() || !QFile::exists(fileName) || !TStaleCopies::ServerCopies().Current(fileName))
        return false;
    try {
        table.LoadFromFile(fileName);
        return true;
    } catch (const std::exception &error) {
        Log(QStringLiteral("Damaged cache deleted"), error);
        QFile::remove(fileName);
        return false;
    }
}

// Objects already filled from their file stay in the map when a later file fails. The server load
// then marks them all and keeps those it lists.
bool TDataLists::LoadObjectsFromCache() {
    if (!Objects)
        return false;
    try {
        // A sensors or commands file that is missing or damaged needs the
        // server as much as a missing objects file.
        if (!ReadCache(Tables.Objects, CachePaths.Objects) || !FillObjectsFromCache(TMemIniFile(GroupsFile)))
            return LoadObjects(false);
    } catch (const std::exception &error) {
        Log(QStringLiteral("Object list from the cache"), error);
        return LoadObjects(false);
    }
    // Only for a load that came wholly from the caches: the fallbacks return above, because
    // LoadObjects makes this call itself.
    if (OnObjectsLoaded)
        OnObjectsLoaded();
    return true;
}

bool TDataLists::FillObjectsFromCache(const TCustomIniFile &groups) {
    TLocalTable &row = Tables.Objects;
    for (row.First(); !row.Eof(); row.Next()) {
        // Nothing is erased in this pass, so an object already in the map that the file does not
        // list stays.
        TSMovePoint &object = (*Objects)[quint64(row.AsLargeInt(QStringLiteral("GROUP_ID")))];
        object.Stale = false;
        FillObjectFromRow(object, row, groups, TObjectRowSource::Cache, FuelSensitivity);
    }
    // The objects must be in the map by now, as both steps look them up by OBJ_ID. If the sensors
    // fail, the commands file is not read, since the server load brings both.
    return LoadSensorNames() && LoadCommandsFromCache();
}

// Sensors the file does not list stay, as do rows of unknown objects' sensors.
bool TDataLists::LoadSensorNames() {
    if (!ReadCache(Tables.SensorsNms, CachePaths.Sensors))
        return false;
    TLocalTable &row = Tables.SensorsNms;
    for (row.First(); !row.Eof(); row.Next()) {
        // Looked up with find, as indexing would create an empty object for an id the object list
        // does not have.
        const auto object = Objects->find(quint64(row.AsLargeInt(QStringLiteral("OBJ_ID"))));
        if (object != Objects->end())
            MergeSensorRow(object->second.Sensors, row);
    }
    return true;
}

// Rebuilds every object's commands from the cached rows, keyed by their
// place in the file as a server load keys them.
bool TDataLists::LoadCommandsFromCache() {
    if (!ReadCache(Tables.Commands, CachePaths.Commands))
        return false;
    // Cleared only after the file has loaded, so an unusable file leaves the commands as they
    // were.
    for (auto &[id, object] : *Objects)
        object.Commands.clear();
    TLocalTable &row = Tables.Commands;
    unsigned key = 0;
    // The key advances for skipped rows too: if the second of three rows belongs to an unknown
    // object, the others get keys 0 and 2.
    for (row.First(); !row.Eof(); row.Next(), ++key) {
        const auto object = Objects->find(quint64(row.AsLargeInt(QStringLiteral("OBJ_ID"))));
        if (object != Objects->end())
            object->second.Commands[key] = CommandFromRow(row);
    }
    return true;
}

bool TDataLists::LoadReactions() {
    const bool startedHere = !read_->Active();
    const auto end = qScopeGuard([this, startedHere] { EndRead(startedHere); });
    try {
        Tables.ReactionsList.EmptyTable();
        Run(getReactionsList_);
        // Marks are reset once the query has opened, and the erase below runs only after the last
        // row, so a failure at either point removes no reaction.
        for (auto &[id, reaction] : ReactionMap)
            reaction.Seen = false;
        const TDbRowReader serverRow(getReactionsList_);
        for (; !getReactionsList_.Eof(); Next(getReactionsList_)) {
            Tables.ReactionsList.Append();
            Tables.ReactionsList.AssignByName(serverRow);
            Tables.ReactionsList.Post();
            MergeReactionRow(ReactionMap, Tables.ReactionsList);
        }
        std::erase_if(ReactionMap, [](const auto &entry) { return !entry.second.Seen; });
    } catch (const std::exception &error) {
        Log(QStringLiteral("Reactions"), error);
        return false;
    }
    if (CachesInUse()) {
        try {
            Tables.ReactionsList.SaveToFile(CachePaths.Reactions);
        } catch (const std::exception &error) {
            // Without a file the next start asks the server again.
            Log(QStringLiteral("Cache not saved"), error);
            // This load still returns true, so LoadAtStart hands back the server's counter; an
            // older file left here would then pass for current at the next start.
            QFile::remove(CachePaths.Reactions);
        }
    }
    Tables.ReactionsList.EmptyTable();
    return true;
}

bool TDataLists::LoadReactionsFromCache() {
    if (!ReadCache(Tables.ReactionsList, CachePaths.Reactions))
        return LoadReactions();
    for (auto &[id, reaction] : ReactionMap)
        reaction.Seen = false;
    TLocalTable &row = Tables.ReactionsList;
    for (row.First(); !row.Eof(); row.Next())
        MergeReactionRow(ReactionMap, row);
    // The file is written only after a complete server read, so a reaction missing from it can go.
    std::erase_if(ReactionMap, [](const auto &entry) { return !entry.second.Seen; });
    return true;
}

// A failure keeps the drivers read before it.
bool TDataLists::LoadDrivers() {
    const bool startedHere = !read_->Active();
    const auto end = qScopeGuard([this, startedHere] { EndRead(startedHere); });
    TLocalTable &row = Tables.Drivers;
    try {
        loadDrivers_.ParamByName(QStringLiteral("GR_ID")).SetAsInteger(GroupId);
        Run(loadDrivers_);
        // Emptied only after the query has opened: if it cannot open, the previous drivers stay,
        // and if reading breaks off, those fetched so far remain.
        ClearDrivers();
        row.EmptyTable();
        for (; !loadDrivers_.Eof(); Next(loadDrivers_)) {
            auto field = [this](const char *name) -> const DbValue & {
                return loadDrivers_.FieldByName(QString::fromLatin1(name));
            };
            // Copied field by field because three columns change their names on the way: USERNAME
            // becomes NAME, GROUPNAME becomes GROUP and DESCR becomes DESCRIPTION.
            row.Append();
            row.SetValue(QStringLiteral("DRV_ID"), field("DRV_ID").AsInteger());
            row.SetValue(QStringLiteral("CODE"), qlonglong(field("CODE").AsInt64()));
            row.SetValue(QStringLiteral("NAME"), field("USERNAME").AsString());
            row.SetValue(QStringLiteral("RROLE"), field("RROLE").AsString());
            row.SetValue(QStringLiteral("PHONE"), field("PHONE").AsString());
            row.SetValue(QStringLiteral("PHONE2"), field("PHONE2").AsString());
            row.SetValue(QStringLiteral("GROUP"), field("GROUPNAME").AsString());
            row.SetValue(QStringLiteral("DESCRIPTION"), field("DESCR").AsString());
            // A driver without a photo leaves the field unset instead of storing empty bytes.
            if (!field("PHOTO").IsNull())
                row.SetValue(QStringLiteral("PHOTO"), field("PHOTO").AsBytes());
            row.Post();
            DriverMap[unsigned(row.AsInteger(QStringLiteral("DRV_ID")))] = DriverFromRow(row);
        }
        if (CachesInUse())
            row.SaveToFile(CachePaths.Drivers);
    } catch (const std::exception &error) {
        Log(QStringLiteral("Drivers"), error);
        row.EmptyTable();
        return false;
    }
    row.EmptyTable();
    return true;
}

TChangeCounters TDataLists::LoadAtStart(bool reloadAtEveryStart, TChangeCounters stored, TChangeCounters server) {
    // The stored counters go back unchanged, whatever the loads brought, so a later start without
    // this option compares against the old numbers.
    if (reloadAtEveryStart) {
        LoadReactions();
        LoadObjects(false);
        LoadDrivers();
        return stored;
    }
    // With stored counters React 4, Obj 7 and server counters 4 and 9, the reactions come from the
    // cache and the objects from the server. Success returns 4 and 9; a failed object load returns
    // 4 and 7, so the next start asks the server again.
    const bool reactions = stored.React == server.React ? LoadReactionsFromCache() : LoadReactions();
    const bool objects = stored.Obj == server.Obj ? LoadObjectsFromCache() : LoadObjects(false);
    // Drivers have no counter, so they are loaded at every start and their result does not affect
    // what is returned.
    LoadDrivers();
    return {reactions ? server.React : stored.React, objects ? server.Obj : stored.Obj};
}
