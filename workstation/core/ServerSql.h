#pragma once

// The statements the workstation sends to the monitoring server, kept in one
// place. Parameters are ":NAME" markers that the database layer fills.
namespace ServerSql {

// Registers the dispatcher; one row.
inline constexpr const char *RegisterDispatcher =
    "select REZ,G_ID,GNAME,DNAME,CDATE,VID1,VID2,VID3,VID4,URIGHTS,OSMEN1,OSMEN2,OSMEN3,OSMEN1E,OSMEN2E,OSMEN3E,"
    "REACT_CHID,OBJ_CHID,PASS_TO_DATE\n"
    "from REGISTER_159(:DISP_ID,:PSSWORD,:VERSION)";

// Stored procedure with the text parameter DISP_ID.
inline constexpr const char *UnregisterDispatcherProc = "UNREGISTER_DISP";

// The dispatcher's objects; DNAME is the dispatcher's display name. It is a
// parameter, not text pasted into the statement, so that no name can change
// what the statement does.
inline constexpr const char *ObjectList =
    "select GROUP_ID,GROUP_NAME,DESCRIPTION,OBJECT_TYPE,VIN,REGNUM,MODEL, ENGINENUM,PRODYEAR,CATEGORY,CORPUSE_TYPE,"
    "IMAGE,RASH,RASH2, RASH_2,RASH2_2,SIM,OPTIONS,DELTAFUELPLUS,DELTAFUELMINUS,DELTAFUELPLUS2, DELTAFUELMINUS2,"
    "DELTAFUELADD,MINFUEL,FUELVOL,FUELVOL2,VOLTAGE,VOLTAGE2, SOPTIONS,QUORV_ID,FULLPROVIDER,FULLPROVIDER2,"
    "RASHKOEFF1,RASHKOEFF2, RASHKOEFF1_2,RASHKOEFF2_2,SUMMER_START,ODO_COEFF,WORK_KOEFF, WORK_KOEFF2,SMS_PHONE,"
    "MIN_RUN,MIN_STAY,WAITTIME,MAPTEXTTPL from GET_OBJECTS1585(:DNAME) order by GROUP_NAME";

// The sensors, commands and maintenance entries of all the dispatcher's
// objects (DNAME as in ObjectList), each in one statement rather than one
// per object; rows come object by object.
inline constexpr const char *ObjectSensors =
    "select s.OBJ_ID,s.ID,s.S_TYPE,s.NAME,s.UFORMAT,s.REACTION_0,s.REACTION_1,s.MAPPED_IN "
    "from GET_OBJECTS1585(:DNAME) o join SENSORS s on s.OBJ_ID=o.GROUP_ID "
    "where s.MAPPED_IN>0 order by s.OBJ_ID,s.S_TYPE,s.ID";

inline constexpr const char *ObjectCommands =
    "select c.OBJ_ID,c.ID,c.S_TYPE,c.NAME,c.COMMAND "
    "from GET_OBJECTS1585(:DNAME) o join commands c on c.OBJ_ID=o.GROUP_ID order by c.OBJ_ID,c.ID";

inline constexpr const char *ObjectMaintenance =
    "select t.OBJ_ID,t.NAME,t.DOTIME,t.LASTRUN,t.LASTHOUR,t.RUN_DIST,t.HOUR_DIST,t.DAYS_DIST,t.CONTROL "
    "from GET_OBJECTS1585(:DNAME) o join TECH_SERVICE t on t.OBJ_ID=o.GROUP_ID order by t.OBJ_ID";

inline constexpr const char *Reactions =
    "select ID,DISP_MSG_TXT,DISP_MSG_F_COLOR,DISP_MSG_BG_COLOR,STATE_MSG_TXT,STATE_MSG_F_COLOR,STATE_MSG_BG_COLOR,"
    "STATE_ICON,PLSOUND from reactions";

inline constexpr const char *Drivers =
    "select DRV_ID,CODE,USERNAME,GROUPNAME,DESCR,RROLE,PHONE,PHONE2,PHOTO from ODRIVERS\n"
    "where GR_ID=:GR_ID";

// The object card: one object's passport, the model named through its identifier.
inline constexpr const char *ObjectCardObject =
    "select\n"
    "GROUP_ID,\n"
    "GROUP_NAME,\n"
    "DESCRIPTION,\n"
    "OBJECT_TYPE,\n"
    "VIN,\n"
    "REGNUM,\n"
    "(select max(NAME) from models where models.ID=GROUPS_TABLE.MODEL) as MODEL,\n"
    "ENGINENUM,\n"
    "PRODYEAR,\n"
    "CATEGORY,\n"
    "CORPUSE_TYPE,\n"
    "IMAGE,\n"
    "SIM,\n"
    "RASH,\n"
    "RASH2\n"
    "from GROUPS_TABLE \n"
    "where GROUP_ID=:GROUP_ID";

// The object card's drivers.
inline constexpr const char *ObjectCardDrivers =
    "SELECT\n"
    "ID,\n"
    "USERNAME,\n"
    "NAME,\n"
    "NAME2,\n"
    "NAME3,\n"
    "RROLE,\n"
    "PHONE,\n"
    "PHONE2,\n"
    "ADDRESS\n"
    "FROM OBJ_TO_DRIVER,ODRIVERS\n"
    "WHERE obj_id=:OBJ_ID\n"
    "AND ODRIVERS.ID=OBJ_TO_DRIVER.drv_id";

// One object's points of one period (UTC); the readers take the 21 columns
// by their position, numbered as TTrackColumn.
#define KALVISTO_TRACK_COLUMNS                                                                                 \
    "select REG_TIME,O_X,O_Y,O_VEL, O_CUR,O_NAV,O_POW,O_FUEL1,O_FUEL2,(O_FUEL1+O_FUEL2) as FUEL,O_UNIV_IN1, "      \
    "O_UNIV_IN2,O_SWITCHS,O_RASH,O_POW2,O_FUEL1_2,O_FUEL2_2,(O_FUEL1_2+O_FUEL2_2) as FUEL_2,O_RASH_2,O_PTYPE,O_H "
// The track loader thread's form.
inline constexpr const char *TrackOfLoader = KALVISTO_TRACK_COLUMNS "from GET_GROUP_TRACK1585(:OBJID,:FROM,:TO)";
// The data module's cursor that the reports run.
inline constexpr const char *TrackOfReports =
    KALVISTO_TRACK_COLUMNS "from GET_GROUP_TRACK1585(:GR_ID,:FROMTIME,:TOTIME)";
#undef KALVISTO_TRACK_COLUMNS

inline constexpr const char *Shifts = "select * from GET_SMENS(:OBJ_ID,:FROMTIME,:TOTIME,:GR_ID)";

inline constexpr const char *OdometerCorrection =
    "select max(COUNTER) as COUNTER from ODO_CORR where OBJ_ID=:GOBJ_ID and RDATE<=:GRDATE";

inline constexpr const char *ProblemReport =
    "INSERT INTO TROUBLES (OBJ_ID, GR_ID, CATEGORY, IMPORTANCE, DESCRIPTION, DISP)\n"
    "VALUES (:OBJ_ID, :GR_ID, :CATEGORY, :IMPORTANCE, :DESCRIPTION, :DISP);";

inline constexpr const char *UserMessages =
    "select ID,DTIME,GR_ID,STATE,RTF from USER_MESSAGES where ID>:LAST_ID and (GR_ID=:GR_ID or GR_ID=0) "
    "order by ID desc";

inline constexpr const char *NewestRelease =
    "select first(1) CH_TIME,V_ID1,V_ID2,V_ID3,V_ID4,COMMENT,DSIZE from updates order by CH_TIME  desc;";

// One object's driver registrations (source 8) strictly inside a period;
// ELEM_ID is the driver, 0 for an end.
inline constexpr const char *DriverRegistrations =
    "select\n"
    "OBJ_TIME,\n"
    "REG_TIME,\n"
    "OBJ_ID,\n"
    "EVENT_ID,\n"
    "SOURCE_ID,\n"
    "ELEM_ID,\n"
    "X,\n"
    "Y\n"
    "from events\n"
    "where (OBJ_TIME>:DATA_FROM) and (OBJ_TIME<:DATA_TO)\n"
    "and OBJ_ID=:OBJ_ID\n"
    "and source_id=8";

// Appended to DriverRegistrations: one element only, a driver or 0 for the ends.
inline constexpr const char *OfElement = "\nand ELEM_ID=:ELEM_ID";

// The events report: a new report session (one row, SESS), the session's
// event sources, and one object's events of a period from those sources.
inline constexpr const char *RegisterReportSession = "select SESS from REGISTER_REP_SESSION(0)";
inline constexpr const char *ReportSessionSource =
    "insert into TEMPREP_EVSLIST(SESSION_ID,SOURCE_ID,ELEM_ID) values (:SESSION_ID,:SOURCE_ID,:ELEM_ID)";
inline constexpr const char *ReportSessionEvents =
    "select \n"
    "O_TIME,\n"
    "SOURCE_ID,\n"
    "O_X,\n"
    "O_Y,\n"
    "OMESSAGE,\n"
    "OSOURCE\n"
    "from  GET_EVENTS_REP154\n"
    "(\n"
    ":DATA_FROM,\n"
    ":DATA_TO,\n"
    ":OBJ_ID,\n"
    ":SESS_ID\n"
    ")";

// The sensor-use report: the changes of one source of an object in a
// period, and the names of the source's two states.
inline constexpr const char *SensorUseEvents =
    "select O_TIME, O_EVENTID, O_X, O_Y, DURATION from GET_SENS_USING(:DATA_FROM, :DATA_TO, :OBJ_ID, :SENS_ID)";
inline constexpr const char *SensorEventNames = "select EVENTON,EVENTOFF from  GET_SENSOR_EV_NAMES (:OBJID,:SENS_ID)";

} // namespace ServerSql
