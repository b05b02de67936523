/*
 * Replaces a fleet's rows in the database and then appends its tracks, events and waybill shifts,
 * all through one transaction object. ReplaceCatalogue() comes first, because it deletes what an
 * earlier run left, the RecordFleet() row included. Small tables go through Execute(), which makes
 * a query per call, while tracks and events keep their statements for reuse. WriteTrack() commits
 * by itself once enough track rows have gathered; whatever is written after that needs a final
 * Commit() from the caller, or the destructor rolls it back.
 */
#include "standin/generator/FleetWriter.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "standin/generator/EventRows.h"

#include <QStringList>

namespace {

// Compared only after a whole track is written, so a transaction can run past it: 249,999 pending
// rows plus a track of 50,000 commit together as 299,999.
constexpr qint64 RowsPerTransaction = 250000;

// Each row takes 19 parameters and the object id is shared, so a full block has 32 * 19 + 1 = 609
// of them.
constexpr int RowsPerBlock = 32;

struct TrackColumn {
    const char *Name;
    const char *Type;
};
// The order is a contract with TrackInsert::Execute(), which fills the values by position: a
// column added or moved here must be added or moved there too. The types become the declared types
// of the block's inputs. GROUP_ID is absent because one input serves all rows of the block.
const TrackColumn TrackColumns[] = {
    {"OBJ_TIME", "timestamp"}, {"X", "double precision"}, {"Y", "double precision"}, {"VELOCITY", "float"},
    {"CURSE", "float"}, {"NAV", "integer"}, {"FUEL1", "float"}, {"FUEL2", "float"}, {"UNIV_IN1", "float"},
    {"UNIV_IN2", "float"}, {"POW", "float"}, {"SWITCHS", "integer"}, {"RASH", "float"}, {"POW2", "float"},
    {"FUEL1_2", "float"}, {"FUEL2_2", "float"}, {"RASH_2", "float"}, {"PTYPE", "integer"}, {"H", "float"}};
constexpr int TrackColumnCount = int(std::size(TrackColumns));

// "execute block" over `rows` rows of one object. The block's own names are
// quoted, so that only its inputs count as statement parameters.
QString TrackInsertSql(int rows) {
    // The object id is declared once and used by each insert of the block.
    QStringList inputs{"\"G\" bigint = :G"};
    QStringList inserts;
    QStringList columns{"GROUP_ID"};
    for (const TrackColumn &c : TrackColumns)
        columns << c.Name;
    for (int r = 0; r < rows; ++r) {
        QStringList values{":\"G\""};
        for (int c = 0; c < TrackColumnCount; ++c) {
            // Row and column make the name unique within the block: the velocity of the second row
            // is C1_3. TrackInsert builds the same names to find its parameters, so both places
            // must change together.
            const QString name = QString("C%1_%2").arg(r).arg(c);
            // For C1_3 this yields "C1_3" float = :C1_3, where the quoted name is the block's own
            // variable and the bare one the parameter the client binds.
            inputs << QString("\"%1\" %2 = :%1").arg(name, TrackColumns[c].Type);
            values << QString(":\"%1\"").arg(name);
        }
        // Inside the block each insert is a statement of its own and needs its closing semicolon.
        inserts << QString("insert into GROUPTRACK (%1) values (%2);").arg(columns.join(", "), values.join(", "));
    }
    return QString("execute block (%1) as begin %2 end").arg(inputs.join(", "), inserts.join(' '));
}

} // namespace

// The prepared block and its parameters, looked up once.
class FleetWriter::TrackInsert {
public:
    // group_ is initialised through query_, not through the argument, which has been moved from by
    // then. This relies on query_ being declared before group_, since members are initialised in
    // order of declaration.
    TrackInsert(std::unique_ptr<DbQuery> query, int rows) : query_(std::move(query)), group_(&query_->ParamByName("G")) {
        // Row by row and, within a row, in TrackColumns order, which is the order Execute() walks
        // through.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < TrackColumnCount; ++c)
                values_.push_back(&query_->ParamByName(QString("C%1_%2").arg(r).arg(c)));
    }

    // Reads as many rows from `rows` as the block was built for, with no count to check against,
    // so the caller must pass at least that many. WriteTrack() sends what does not fill a block
    // through the one-row insert.
    void Execute(quint64 objectId, const TrackRow *rows) {
        group_->SetAsInt64(qint64(objectId));
        DbValue **v = values_.data();
        // The row count comes back from the parameter count: 608 values / 19 columns = 32 rows.
        for (std::size_t r = 0; r < values_.size() / TrackColumnCount; ++r) {
            // The setters below follow TrackColumns one for one. A swapped pair of the same type
            // would compile and run, but put the values into the wrong columns.
            const TrackRow &row = rows[r];
            (*v++)->SetAsDateTime(row.RegTime);
            (*v++)->SetAsFloat(row.X);
            (*v++)->SetAsFloat(row.Y);
            (*v++)->SetAsFloat(row.Vel);
            (*v++)->SetAsFloat(row.Cur);
            (*v++)->SetAsInteger(row.Nav);
            (*v++)->SetAsFloat(row.Fuel1);
            (*v++)->SetAsFloat(row.Fuel2);
            (*v++)->SetAsFloat(row.UnivIn1);
            (*v++)->SetAsFloat(row.UnivIn2);
            (*v++)->SetAsFloat(row.Pow);
            (*v++)->SetAsInteger(row.Switches);
            (*v++)->SetAsFloat(row.Rash);
            (*v++)->SetAsFloat(row.Pow2);
            (*v++)->SetAsFloat(row.Fuel1_2);
            (*v++)->SetAsFloat(row.Fuel2_2);
            (*v++)->SetAsFloat(row.Rash_2);
            (*v++)->SetAsInteger(row.PType);
            (*v++)->SetAsFloat(row.H);
        }
        query_->Execute();
    }

private:
    std::unique_ptr<DbQuery> query_;
    DbValue *group_;
    std::vector<DbValue *> values_;
};

// The writer's statements all share this transaction, so what they write is kept or dropped
// together up to the next Commit().
FleetWriter::FleetWriter(DbConnection &connection)
    : connection_(connection),
      transaction_(std::make_unique<DbTransaction>(&connection, DbIsolation::ReadWriteSnapshot)) {}

// The kept statements were created on the transaction, so they are released before it is rolled
// back. Leaving the writer without a last Commit(), for example through an exception, discards
// what was written since the previous one.
FleetWriter::~FleetWriter() {
    eventInsert_.reset();
    trackRow_.reset();
    trackBlock_.reset();
    if (transaction_->Active())
        transaction_->Rollback();
}

// Returns the query with its SQL set but not run. It holds pointers to the connection and to this
// writer's transaction, so it must not outlive the writer.
std::unique_ptr<DbQuery> FleetWriter::Statement(const QString &sql) {
    auto query = std::make_unique<DbQuery>(&connection_, transaction_.get());
    query->SetSQL(sql);
    return query;
}

// Runs a statement once with a query of its own. `bind` is called before execution to fill the
// parameters and may be empty for a statement that has none.
void FleetWriter::Execute(const QString &sql, const std::function<void(DbQuery &)> &bind) {
    auto query = Statement(sql);
    if (bind)
        bind(*query);
    query->Execute();
}

// Ends the transaction for whatever is pending, catalogue and events included, and restarts the
// count of track rows.
void FleetWriter::Commit() {
    transaction_->Commit();
    rowsSinceCommit_ = 0;
}

// Clears the way in two passes, first by group and then by the ids of the new catalogue. Neither
// is enough alone: if the earlier fleet had 25 objects and this one has 10, the other 15 are found
// only through their group, while a row under one of the new ids but in a different group is found
// only by id. The rows of DISP_GROUPS are left to the caller.
void FleetWriter::DeleteEarlierRun(const FleetCatalogue &catalogue) {
    // The first eight statements find their objects through GROUPS_TABLE, so the delete from that
    // table must stay after them; otherwise the subselects would be empty and the dependent rows
    // would remain.
    const char *byGroup[] = {
        "delete from GROUPTRACK where GROUP_ID in (select GROUP_ID from GROUPS_TABLE where G_ID = :G)",
        "delete from EVENTS where OBJ_ID in (select GROUP_ID from GROUPS_TABLE where G_ID = :G)",
        "delete from WAYBILL_SHIFTS where OBJ_ID in (select GROUP_ID from GROUPS_TABLE where G_ID = :G)",
        "delete from OBJ_TO_DRIVER where obj_id in (select GROUP_ID from GROUPS_TABLE where G_ID = :G)",
        "delete from SENSORS where OBJ_ID in (select GROUP_ID from GROUPS_TABLE where G_ID = :G)",
        "delete from commands where OBJ_ID in (select GROUP_ID from GROUPS_TABLE where G_ID = :G)",
        "delete from TECH_SERVICE where OBJ_ID in (select GROUP_ID from GROUPS_TABLE where G_ID = :G)",
        "delete from ODO_CORR where OBJ_ID in (select GROUP_ID from GROUPS_TABLE where G_ID = :G)",
        "delete from GROUPS_TABLE where G_ID = :G",
        "delete from DISPATCHERS where G_ID = :G",
        "delete from ODRIVERS where GR_ID = :G",
        "delete from STANDIN_FLEET where G_ID = :G",
    };
    for (const DispatcherGroup &group : catalogue.Groups)
        for (const char *sql : byGroup)
            Execute(sql, [&](DbQuery &q) { q.ParamByName("G").SetAsInteger(group.Id); });
    // Deletes by the object's own id, with no look at GROUPS_TABLE, so it also reaches dependent
    // rows whose object row is gone.
    const char *byObject[] = {"delete from GROUPTRACK where GROUP_ID = :ID", "delete from EVENTS where OBJ_ID = :ID",
                              "delete from WAYBILL_SHIFTS where OBJ_ID = :ID",
                              "delete from SENSORS where OBJ_ID = :ID",
                              "delete from OBJ_TO_DRIVER where obj_id = :ID",
                              "delete from commands where OBJ_ID = :ID", "delete from TECH_SERVICE where OBJ_ID = :ID",
                              "delete from ODO_CORR where OBJ_ID = :ID",
                              "delete from GROUPS_TABLE where GROUP_ID = :ID"};
    for (const FleetObject &object : catalogue.Objects)
        for (const char *sql : byObject)
            Execute(sql, [&](DbQuery &q) { q.ParamByName("ID").SetAsInt64(qint64(object.Id)); });
    // A login or driver id may still be taken in a group outside this catalogue, which the pass by
    // group does not touch, so these are deleted by key as well.
    for (const Dispatcher &d : catalogue.Dispatchers)
        Execute("delete from DISPATCHERS where DISP_ID = :ID", [&](DbQuery &q) { q.ParamByName("ID").SetAsString(d.Login); });
    for (const Driver &d : catalogue.Drivers)
        Execute("delete from ODRIVERS where DRV_ID = :ID", [&](DbQuery &q) { q.ParamByName("ID").SetAsInteger(d.Id); });
    // Reactions carry no group here, so the id is the only way to find them.
    for (const Reaction &r : catalogue.Reactions)
        Execute("delete from reactions where ID = :ID", [&](DbQuery &q) { q.ParamByName("ID").SetAsInteger(r.Id); });
}

// Reads the old counters, deletes, then inserts the new catalogue, all without committing. Until a
// Commit() follows, by the caller or by WriteTrack(), the earlier fleet can still be restored by a
// rollback.
void FleetWriter::ReplaceCatalogue(const FleetCatalogue &catalogue) {
    // Change counters of the groups before they go.
    QHash<int, std::pair<int, int>> counters;
    // Must run before the group rows are deleted below, as the counters are stored in them. A
    // group that does not exist yet gets no entry and later counts as 0, 0.
    for (const DispatcherGroup &group : catalogue.Groups) {
        auto query = Statement("select REACT_CHID, OBJ_CHID from DISP_GROUPS where G_ID = :G");
        query->ParamByName("G").SetAsInteger(group.Id);
        query->Open();
        if (!query->Eof())
            counters[group.Id] = {query->Field(0).AsInteger(), query->Field(1).AsInteger()};
    }
    DeleteEarlierRun(catalogue);
    // The group rows go after the rows that refer to them by G_ID.
    for (const DispatcherGroup &group : catalogue.Groups)
        Execute("delete from DISP_GROUPS where G_ID = :G", [&](DbQuery &q) { q.ParamByName("G").SetAsInteger(group.Id); });

    for (const DispatcherGroup &group : catalogue.Groups)
        Execute("insert into DISP_GROUPS (G_ID, GNAME, REACT_CHID, OBJ_CHID) values (:G, :NAME, :R, :O)",
                [&](DbQuery &q) {
                    const auto old = counters.value(group.Id, {0, 0});
                    q.ParamByName("G").SetAsInteger(group.Id);
                    q.ParamByName("NAME").SetAsString(group.Name);
                    // Moves the counter to a value other than the old one, so that the replacement
                    // shows as a change, and keeps it within 1 to 30000: 41 becomes 42, 30000
                    // wraps to 1, and a new group starts at 1.
                    q.ParamByName("R").SetAsInteger(old.first % 30000 + 1);
                    q.ParamByName("O").SetAsInteger(old.second % 30000 + 1);
                });
    for (const Dispatcher &d : catalogue.Dispatchers)
        Execute("insert into DISPATCHERS (DISP_ID, PSSWORD, DNAME, G_ID, URIGHTS, BLOCKED, OSMEN1, OSMEN2, OSMEN3, "
                "OSMEN1E, OSMEN2E, OSMEN3E) values (:ID, :PW, :NAME, :G, :RIGHTS, :BLOCKED, :S1, :S2, :S3, :E1, "
                ":E2, :E3)",
                [&](DbQuery &q) {
                    q.ParamByName("ID").SetAsString(d.Login);
                    q.ParamByName("PW").SetAsString(d.Password);
                    q.ParamByName("NAME").SetAsString(d.DisplayName);
                    q.ParamByName("G").SetAsInteger(d.GroupId);
                    q.ParamByName("RIGHTS").SetAsInteger(d.Rights);
                    q.ParamByName("BLOCKED").SetAsInteger(d.Blocked ? 1 : 0);
                    // The arrays count from 0 and the parameters from 1: ShiftStarts[0] and
                    // ShiftEnds[0] go to S1 and E1, which feed OSMEN1 and OSMEN1E.
                    for (int i = 0; i < 3; ++i) {
                        q.ParamByName(QString("S%1").arg(i + 1)).SetAsInteger(d.ShiftStarts[i]);
                        q.ParamByName(QString("E%1").arg(i + 1)).SetAsInteger(d.ShiftEnds[i]);
                    }
                });
    for (const Reaction &r : catalogue.Reactions)
        Execute("insert into reactions (ID, DISP_MSG_TXT, DISP_MSG_F_COLOR, DISP_MSG_BG_COLOR, STATE_MSG_TXT, "
                "STATE_MSG_F_COLOR, STATE_MSG_BG_COLOR, STATE_ICON, PLSOUND) values (:ID, :DT, :DF, :DB, :ST, :SF, "
                ":SB, :ICON, :SOUND)",
                [&](DbQuery &q) {
                    q.ParamByName("ID").SetAsInteger(r.Id);
                    q.ParamByName("DT").SetAsString(r.DispMsgText);
                    // Colours are unsigned 32-bit values, so they are passed as 64-bit integers:
                    // one above 0x7FFFFFFF would not fit a signed 32-bit parameter.
                    q.ParamByName("DF").SetAsInt64(r.DispMsgFontColor);
                    q.ParamByName("DB").SetAsInt64(r.DispMsgBgColor);
                    q.ParamByName("ST").SetAsString(r.StateMsgText);
                    q.ParamByName("SF").SetAsInt64(r.StateMsgFontColor);
                    q.ParamByName("SB").SetAsInt64(r.StateMsgBgColor);
                    q.ParamByName("ICON").SetAsInteger(r.StateIcon);
                    q.ParamByName("SOUND").SetAsInteger(r.PlaySound);
                });
    for (const FleetObject &object : catalogue.Objects)
        WriteObject(object);
    // One link per driver id of the object; an object with an empty list gets none. The ids are
    // those of the driver rows inserted next.
    for (const FleetObject &object : catalogue.Objects)
        for (int driver : object.DriverIds)
            Execute("insert into OBJ_TO_DRIVER (obj_id, drv_id) values (:OBJ, :DRV)", [&](DbQuery &q) {
                q.ParamByName("OBJ").SetAsInt64(qint64(object.Id));
                q.ParamByName("DRV").SetAsInteger(driver);
            });
    for (const Driver &d : catalogue.Drivers)
        Execute("insert into ODRIVERS (DRV_ID, GR_ID, CODE, USERNAME, GROUPNAME, DESCR, RROLE, PHONE, PHONE2, PHOTO, "
                "NAME, NAME2, NAME3, ADDRESS) values (:ID, :G, :CODE, :NAME, :GROUP, :DESCR, :ROLE, :PHONE, :PHONE2, "
                ":PHOTO, :FIRST, :PATRONYMIC, :SURNAME, :ADDRESS)",
                [&](DbQuery &q) {
                    // The column NAME takes the first name from :FIRST, whereas the parameter
                    // :NAME further down feeds USERNAME. Mixing up the two would still run.
                    q.ParamByName("FIRST").SetAsString(d.FirstName);
                    q.ParamByName("PATRONYMIC").SetAsString(d.Patronymic);
                    q.ParamByName("SURNAME").SetAsString(d.Surname);
                    q.ParamByName("ADDRESS").SetAsString(d.Address);
                    q.ParamByName("ID").SetAsInteger(d.Id);
                    q.ParamByName("G").SetAsInteger(d.DispatcherGroupId);
                    // The card code is unsigned and the parameter signed: a code of 2^63 or more
                    // is passed as a negative number with the same bits, so a reader has to
                    // convert it back.
                    q.ParamByName("CODE").SetAsInt64(qint64(d.Code));
                    q.ParamByName("NAME").SetAsString(d.Name);
                    q.ParamByName("GROUP").SetAsString(d.GroupName);
                    q.ParamByName("DESCR").SetAsString(d.Description);
                    q.ParamByName("ROLE").SetAsString(d.Role);
                    q.ParamByName("PHONE").SetAsString(d.Phone);
                    // A missing second phone is passed as a cleared parameter, not as an empty
                    // string.
                    if (d.Phone2.isEmpty())
                        q.ParamByName("PHONE2").Clear();
                    else
                        q.ParamByName("PHONE2").SetAsString(d.Phone2);
                    q.ParamByName("PHOTO").SetAsBytes(d.Photo);
                });
}

// Returns the id of the model with this name and adds the model if there is none, so objects of
// the same model share one row. DeleteEarlierRun() does not touch this table, so models from
// earlier runs are found and used again.
qint64 FleetWriter::ModelId(const QString &name) {
    auto known = Statement("select ID from models where NAME = :NAME");
    known->ParamByName("NAME").SetAsString(name);
    known->Execute();
    if (!known->Eof())
        return known->FieldByName("ID").AsInt64();
    // One above the highest id in use, or 1 for an empty table: ids 1, 2 and 7 give 8. Gaps are
    // not filled.
    auto next = Statement("select coalesce(max(ID), 0) + 1 as ID from models");
    next->Execute();
    const qint64 id = next->FieldByName("ID").AsInt64();
    Execute("insert into models (ID, NAME) values (:ID, :NAME)", [&](DbQuery &q) {
        q.ParamByName("ID").SetAsInt64(id);
        q.ParamByName("NAME").SetAsString(name);
    });
    return id;
}

// Inserts the object's row first and then the rows that hang on it by OBJ_ID: sensors, commands,
// maintenance and odometer readings. Expects that rows with the same id have been deleted before,
// as ReplaceCatalogue() does.
void FleetWriter::WriteObject(const FleetObject &o) {
    Execute("insert into GROUPS_TABLE (GROUP_ID, G_ID, GROUP_NAME, DESCRIPTION, OBJECT_TYPE, VIN, REGNUM, MODEL, "
            "ENGINENUM, PRODYEAR, CATEGORY, CORPUSE_TYPE, IMAGE, RASH, RASH2, RASH_2, RASH2_2, SIM, OPTIONS, "
            "DELTAFUELPLUS, DELTAFUELMINUS, DELTAFUELPLUS2, DELTAFUELMINUS2, DELTAFUELADD, MINFUEL, FUELVOL, "
            "FUELVOL2, VOLTAGE, VOLTAGE2, SOPTIONS, QUORV_ID, FULLPROVIDER, FULLPROVIDER2, RASHKOEFF1, RASHKOEFF2, "
            "RASHKOEFF1_2, RASHKOEFF2_2, SUMMER_START, ODO_COEFF, WORK_KOEFF, WORK_KOEFF2, SMS_PHONE, MIN_RUN, "
            "MIN_STAY, WAITTIME, MAPTEXTTPL) values (:GROUP_ID, :G_ID, :GROUP_NAME, :DESCRIPTION, :OBJECT_TYPE, "
            ":VIN, :REGNUM, :MODEL, :ENGINENUM, :PRODYEAR, :CATEGORY, :CORPUSE_TYPE, :IMAGE, :RASH, :RASH2, :RASH_2, "
            ":RASH2_2, :SIM, :OPTIONS, :DELTAFUELPLUS, :DELTAFUELMINUS, :DELTAFUELPLUS2, :DELTAFUELMINUS2, "
            ":DELTAFUELADD, :MINFUEL, :FUELVOL, :FUELVOL2, :VOLTAGE, :VOLTAGE2, :SOPTIONS, :QUORV_ID, "
            ":FULLPROVIDER, :FULLPROVIDER2, :RASHKOEFF1, :RASHKOEFF2, :RASHKOEFF1_2, :RASHKOEFF2_2, "
            ":SUMMER_START, :ODO_COEFF, :WORK_KOEFF, :WORK_KOEFF2, :SMS_PHONE, :MIN_RUN, :MIN_STAY, :WAITTIME, "
            ":MAPTEXTTPL)",
            [&](DbQuery &q) {
                // These three helpers choose the parameter type; integer fields of whatever width
                // go through the 64-bit setter.
                const auto text = [&](const char *name, const QString &value) { q.ParamByName(name).SetAsString(value); };
                const auto number = [&](const char *name, qint64 value) { q.ParamByName(name).SetAsInt64(value); };
                const auto real = [&](const char *name, double value) { q.ParamByName(name).SetAsFloat(value); };
                number("GROUP_ID", qint64(o.Id));
                number("G_ID", o.DispatcherGroupId);
                text("GROUP_NAME", o.Name);
                text("DESCRIPTION", o.Description);
                number("OBJECT_TYPE", o.ObjectType);
                text("VIN", o.Vin);
                text("REGNUM", o.RegNum);
                // MODEL holds an id, not the name. ModelId() runs its own statements while this
                // insert is still being bound, so the model's row is there before the object's row
                // is inserted.
                number("MODEL", ModelId(o.Model));
                q.ParamByName("IMAGE").SetAsBytes(o.Image);
                text("ENGINENUM", o.EngineNum);
                number("PRODYEAR", o.ProdYear);
                text("CATEGORY", o.Category);
                text("CORPUSE_TYPE", o.CorpuseType);
                // Litres per 100 km; the workstation takes a hundredth of it per kilometre.
                real("RASH", o.Rash);
                // Rash2 and Rash_2 are different fields with different columns, as are the other
                // pairs that differ only in the underscore. The column name must match the field
                // exactly, since a mix-up compiles.
                real("RASH2", o.Rash2);
                real("RASH_2", o.Rash_2);
                real("RASH2_2", o.Rash2_2);
                text("SIM", o.Sim);
                number("OPTIONS", o.Options);
                number("DELTAFUELPLUS", o.DeltaFuelPlus);
                number("DELTAFUELMINUS", o.DeltaFuelMinus);
                number("DELTAFUELPLUS2", o.DeltaFuelPlus2);
                number("DELTAFUELMINUS2", o.DeltaFuelMinus2);
                number("DELTAFUELADD", o.DeltaFuelAdd);
                number("MINFUEL", o.MinFuel);
                number("FUELVOL", o.FuelVol);
                number("FUELVOL2", o.FuelVol2);
                number("VOLTAGE", o.Voltage);
                number("VOLTAGE2", o.Voltage2);
                number("SOPTIONS", o.SOptions);
                number("QUORV_ID", o.QuorvId);
                number("FULLPROVIDER", o.FullProvider);
                number("FULLPROVIDER2", o.FullProvider2);
                real("RASHKOEFF1", o.RashKoeff1);
                real("RASHKOEFF2", o.RashKoeff2);
                real("RASHKOEFF1_2", o.RashKoeff1_2);
                real("RASHKOEFF2_2", o.RashKoeff2_2);
                number("SUMMER_START", o.SummerStart);
                real("ODO_COEFF", o.OdoCoeff);
                real("WORK_KOEFF", o.WorkKoeff);
                real("WORK_KOEFF2", o.WorkKoeff2);
                text("SMS_PHONE", o.SmsPhone);
                number("MIN_RUN", o.MinRun);
                number("MIN_STAY", o.MinStay);
                number("WAITTIME", o.WaitTime);
                text("MAPTEXTTPL", o.MapTextTemplate);
            });
    for (const Sensor &s : o.Sensors)
        Execute("insert into SENSORS (OBJ_ID, ID, S_TYPE, NAME, UFORMAT, REACTION_0, REACTION_1, MAPPED_IN) values "
                "(:OBJ, :ID, :TYPE, :NAME, :FORMAT, :R0, :R1, :MAPPED)",
                [&](DbQuery &q) {
                    q.ParamByName("OBJ").SetAsInt64(qint64(o.Id));
                    q.ParamByName("ID").SetAsInteger(s.Id);
                    q.ParamByName("TYPE").SetAsInteger(s.SType);
                    q.ParamByName("NAME").SetAsString(s.Name);
                    q.ParamByName("FORMAT").SetAsString(s.UFormat);
                    q.ParamByName("R0").SetAsInteger(s.Reaction0);
                    q.ParamByName("R1").SetAsInteger(s.Reaction1);
                    // For a switch this is the bit number plus one: DoorBit, which is bit 1, has
                    // input number 2.
                    q.ParamByName("MAPPED").SetAsInteger(s.MappedIn);
                });
    for (const Command &c : o.Commands)
        Execute("insert into commands (OBJ_ID, ID, S_TYPE, NAME, COMMAND) values (:OBJ, :ID, :TYPE, :NAME, :CODE)",
                [&](DbQuery &q) {
                    q.ParamByName("OBJ").SetAsInt64(qint64(o.Id));
                    q.ParamByName("ID").SetAsInteger(c.Id);
                    q.ParamByName("TYPE").SetAsInteger(c.SType);
                    q.ParamByName("NAME").SetAsString(c.Name);
                    q.ParamByName("CODE").SetAsInteger(c.Code);
                });
    for (const Maintenance &m : o.Maintenances)
        Execute("insert into TECH_SERVICE (OBJ_ID, NAME, DOTIME, LASTRUN, LASTHOUR, RUN_DIST, HOUR_DIST, DAYS_DIST, "
                "CONTROL) values (:OBJ, :NAME, :DOTIME, :LASTRUN, :LASTHOUR, :RUN, :HOUR, :DAYS, :CONTROL)",
                [&](DbQuery &q) {
                    q.ParamByName("OBJ").SetAsInt64(qint64(o.Id));
                    q.ParamByName("NAME").SetAsString(m.Name);
                    // A whole day number, hence the integer setter and not the date-time one used
                    // for odometer readings.
                    q.ParamByName("DOTIME").SetAsInteger(m.DoTime);
                    q.ParamByName("LASTRUN").SetAsFloat(m.LastRun);
                    q.ParamByName("LASTHOUR").SetAsFloat(m.LastHour);
                    q.ParamByName("RUN").SetAsInteger(m.RunDist);
                    q.ParamByName("HOUR").SetAsInteger(m.HourDist);
                    q.ParamByName("DAYS").SetAsInteger(m.DaysDist);
                    q.ParamByName("CONTROL").SetAsInteger(m.Control);
                });
    // Each reading becomes a row of its own, and its counter holds from its date on; an object
    // without readings adds nothing.
    for (const OdometerReading &reading : o.OdometerReadings)
        Execute("insert into ODO_CORR (OBJ_ID, RDATE, COUNTER) values (:OBJ, :RDATE, :COUNTER)", [&](DbQuery &q) {
            q.ParamByName("OBJ").SetAsInt64(qint64(o.Id));
            q.ParamByName("RDATE").SetAsDateTime(reading.Date);
            q.ParamByName("COUNTER").SetAsFloat(reading.Counter);
        });
}

// One statement inserts a block of rows: a row at a time the client and the
// engine spend most of their time per statement, not per row.
void FleetWriter::RecordFleet(const FleetModel &model) {
    // Keeps the options that determine the fleet, so that it can be generated again. Call it after
    // ReplaceCatalogue(), which deletes the group's row in this table.
    const FleetOptions &options = model.Options();
    for (const DispatcherGroup &group : model.Catalogue().Groups)
        Execute("insert into STANDIN_FLEET (G_ID, OBJECTS, SEED, CENTRE_LON, CENTRE_LAT, FIRST_DAY) "
                "values (:G, :OBJECTS, :SEED, :LON, :LAT, :FIRST_DAY)",
                [&](DbQuery &q) {
                    q.ParamByName("G").SetAsInteger(group.Id);
                    q.ParamByName("OBJECTS").SetAsInteger(options.Objects);
                    q.ParamByName("SEED").SetAsInt64(qint64(options.Seed));
                    q.ParamByName("LON").SetAsFloat(options.Centre.Lon);
                    q.ParamByName("LAT").SetAsFloat(options.Centre.Lat);
                    // Takes the first day the model settled on, not options.From, which may be 0
                    // for "work it out". Given back as From, it lets a later run start on the same
                    // day although Until has moved on.
                    q.ParamByName("FIRST_DAY").SetAsDateTime(model.From());
                });
}

// Writes the track in full blocks and sends the remainder row by row, in the order given. An empty
// track writes nothing.
void FleetWriter::WriteTrack(quint64 objectId, const std::vector<TrackRow> &rows) {
    // Both inserts are made at the first track and kept for the later ones, so one test covers the
    // pair. The SQL and the row count given to TrackInsert must agree, or its parameter names
    // would not match the statement.
    if (!trackBlock_) {
        trackBlock_ = std::make_unique<TrackInsert>(Statement(TrackInsertSql(RowsPerBlock)), RowsPerBlock);
        trackRow_ = std::make_unique<TrackInsert>(Statement(TrackInsertSql(1)), 1);
    }
    std::size_t done = 0;
    // With 100 rows this loop runs three times and stops at 96, as 96 + 32 exceeds 100; the loop
    // below writes the last four. The addition on the left avoids a subtraction that would wrap
    // around for tracks shorter than a block.
    for (; done + RowsPerBlock <= rows.size(); done += RowsPerBlock)
        trackBlock_->Execute(objectId, rows.data() + done);
    for (; done < rows.size(); ++done)
        trackRow_->Execute(objectId, rows.data() + done);
    // The check comes after the last row, so a track is never split between two transactions. Only
    // track rows are counted, but the commit also takes in the catalogue, events and shifts still
    // pending.
    rowsSinceCommit_ += qint64(rows.size());
    if (rowsSinceCommit_ >= RowsPerTransaction)
        Commit();
}

// Derives the event rows from the finished track and passes them on; WriteEventRows() can also be
// called directly with rows made elsewhere.
void FleetWriter::WriteEvents(const FleetObject &object, const ObjectTrack &track) {
    WriteEventRows(object, EventRows::Of(object, track));
}

void FleetWriter::WriteEventRows(const FleetObject &object, const std::vector<EventRow> &rows) {
    // Made at the first call and reused for later objects. :OBJ_TIME stands in the SQL twice and
    // is bound once per row.
    if (!eventInsert_)
        eventInsert_ = Statement("insert into EVENTS (OBJ_ID, OBJ_TIME, REG_TIME, SOURCE_ID, ELEM_ID, X, Y, MESSAGE, "
                                 "SOURCE_NAME) values (:OBJ_ID, :OBJ_TIME, :OBJ_TIME, :SOURCE_ID, :ELEM_ID, :X, :Y, "
                                 ":MESSAGE, :SOURCE_NAME)");
    DbQuery &q = *eventInsert_;
    // The stand-in's server records an event as it arrives: REG_TIME is OBJ_TIME.
    for (const EventRow &row : rows) {
        // All parameters are set again for each row, so no value of the previous event is carried
        // over.
        q.ParamByName("OBJ_ID").SetAsInt64(qint64(object.Id));
        q.ParamByName("OBJ_TIME").SetAsDateTime(row.ObjTime);
        q.ParamByName("SOURCE_ID").SetAsInteger(row.SourceId);
        q.ParamByName("ELEM_ID").SetAsInteger(row.ElemId);
        q.ParamByName("X").SetAsFloat(row.X);
        q.ParamByName("Y").SetAsFloat(row.Y);
        q.ParamByName("MESSAGE").SetAsString(row.Message);
        q.ParamByName("SOURCE_NAME").SetAsString(row.SourceName);
        q.Execute();
    }
}

// The shifts were already worked out with the track, so they are written as they are.
void FleetWriter::WriteShifts(const FleetObject &object, const ObjectTrack &track) {
    WriteShiftRows(object, track.Shifts);
}

// Uses a new query for each shift, unlike the events with their kept statement. The rows are only
// added: shifts written earlier for the object stay, so a full rewrite depends on
// ReplaceCatalogue() having deleted them.
void FleetWriter::WriteShiftRows(const FleetObject &object, const std::vector<WaybillShift> &shifts) {
    for (const WaybillShift &shift : shifts)
        Execute("insert into WAYBILL_SHIFTS (OBJ_ID, VODITEL, RUN, WORKT, FUEL, FROMTIME, TOTIME, OBORUD) values "
                "(:OBJ, :DRIVER, :RUN, :WORK, :FUEL, :FROM_TIME, :TO_TIME, :EQUIPMENT)",
                [&](DbQuery &q) {
                    q.ParamByName("OBJ").SetAsInt64(qint64(object.Id));
                    q.ParamByName("DRIVER").SetAsString(shift.Driver);
                    q.ParamByName("RUN").SetAsFloat(shift.Run);
                    q.ParamByName("WORK").SetAsFloat(shift.WorkTime);
                    q.ParamByName("FUEL").SetAsFloat(shift.Fuel);
                    q.ParamByName("FROM_TIME").SetAsDateTime(shift.From);
                    // Stored unchanged: for a night shift it may carry the date of the start and
                    // so lie before FROMTIME. Readers of the table must allow for that.
                    q.ParamByName("TO_TIME").SetAsDateTime(shift.To);
                    q.ParamByName("EQUIPMENT").SetAsFloat(shift.Equipment);
                });
}
