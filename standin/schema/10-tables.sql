-- Tables of the monitoring server, as far as the workstation reads them.

-- Dispatcher groups and the change counters of their lists.
create table DISP_GROUPS (
    G_ID integer not null primary key,
    GNAME varchar(40) not null,
    REACT_CHID smallint default 0 not null,
    OBJ_CHID smallint default 0 not null,
    PASS_TO_DATE timestamp
);

-- Dispatchers who may register; a shift whose start equals its end is not in use.
create table DISPATCHERS (
    DISP_ID varchar(30) not null primary key,   -- the login, upper case
    PSSWORD varchar(30) not null,
    DNAME varchar(40) not null,
    G_ID integer not null references DISP_GROUPS,
    URIGHTS smallint default 0 not null,
    BLOCKED smallint default 0 not null,
    OSMEN1 smallint default 0, OSMEN2 smallint default 0, OSMEN3 smallint default 0,
    OSMEN1E smallint default 0, OSMEN2E smallint default 0, OSMEN3E smallint default 0,
    ONLINE smallint default 0 not null,
    CLIENT_VERSION varchar(30),
    REGISTERED_AT timestamp
);

-- Makes and models of the objects, by identifier.
create table models (
    ID integer not null primary key,
    NAME varchar(50) not null
);

-- Mobile objects; G_ID is the dispatcher group that sees them; MODEL is the
-- identifier of the object's row in models.
create table GROUPS_TABLE (
    GROUP_ID bigint not null primary key,
    G_ID integer not null references DISP_GROUPS,
    GROUP_NAME varchar(30) not null,
    DESCRIPTION varchar(60) default '' not null,
    OBJECT_TYPE smallint default 0 not null,
    VIN varchar(20), REGNUM varchar(20), MODEL integer, ENGINENUM varchar(15),
    PRODYEAR smallint, CATEGORY varchar(10), CORPUSE_TYPE varchar(15),
    IMAGE blob sub_type binary,
    RASH float, RASH2 float, RASH_2 float, RASH2_2 float,
    SIM varchar(15),
    OPTIONS smallint default 0,
    DELTAFUELPLUS smallint default 50, DELTAFUELMINUS smallint default 50,
    DELTAFUELPLUS2 smallint default 50, DELTAFUELMINUS2 smallint default 50,
    DELTAFUELADD smallint default 0, MINFUEL smallint default 0,
    FUELVOL smallint default 0, FUELVOL2 smallint default 0,
    VOLTAGE smallint default 12, VOLTAGE2 smallint default 0,
    SOPTIONS smallint default 0,
    QUORV_ID integer,
    FULLPROVIDER integer default 0, FULLPROVIDER2 smallint default 0,
    RASHKOEFF1 float, RASHKOEFF2 float, RASHKOEFF1_2 float, RASHKOEFF2_2 float,
    SUMMER_START smallint,
    ODO_COEFF float, WORK_KOEFF float, WORK_KOEFF2 float,
    SMS_PHONE varchar(20),
    MIN_RUN smallint default 0, MIN_STAY smallint default 0, WAITTIME smallint default 2,
    MAPTEXTTPL varchar(35) default '%Name%'
);

-- Track points, times in UTC.
create table GROUPTRACK (
    GROUP_ID bigint not null,
    OBJ_TIME timestamp not null,
    X double precision, Y double precision,
    VELOCITY float, CURSE float,
    NAV integer default 1,
    FUEL1 float, FUEL2 float,
    UNIV_IN1 float, UNIV_IN2 float,
    POW float,
    SWITCHS integer default 0,
    RASH float,
    POW2 float, FUEL1_2 float, FUEL2_2 float, RASH_2 float,
    PTYPE integer default 0,
    H float
);
create index GROUPTRACK_BY_TIME on GROUPTRACK (GROUP_ID, OBJ_TIME);

create table SENSORS (
    OBJ_ID bigint not null,
    ID smallint not null,
    S_TYPE smallint not null,     -- 1 analog, 2 digital, 3 fuel system
    NAME varchar(20) not null,
    UFORMAT varchar(10),
    REACTION_0 integer, REACTION_1 integer,
    MAPPED_IN smallint default 0, -- 0: not shown to the workstation
    primary key (OBJ_ID, ID)
);

create table commands (
    OBJ_ID bigint not null,
    ID smallint not null,
    S_TYPE smallint not null,
    NAME varchar(20) not null,
    COMMAND smallint
);

create table TECH_SERVICE (
    OBJ_ID bigint not null,
    NAME varchar(40) not null,
    DOTIME integer, LASTRUN float, LASTHOUR float,
    RUN_DIST integer, HOUR_DIST integer, DAYS_DIST integer,
    CONTROL smallint
);

-- Colours are 32-bit values, low byte red.
create table reactions (
    ID integer not null primary key,
    DISP_MSG_TXT varchar(35), DISP_MSG_F_COLOR integer, DISP_MSG_BG_COLOR integer,
    STATE_MSG_TXT varchar(35), STATE_MSG_F_COLOR integer, STATE_MSG_BG_COLOR integer,
    STATE_ICON integer, PLSOUND smallint
);

create table ODRIVERS (
    DRV_ID integer not null primary key,
    GR_ID integer not null,
    CODE bigint,
    USERNAME varchar(45), GROUPNAME varchar(35), DESCR varchar(128), RROLE varchar(18),
    PHONE varchar(15), PHONE2 varchar(15),
    PHOTO blob sub_type binary,
    ID computed by (DRV_ID),
    NAME varchar(30), NAME2 varchar(30), NAME3 varchar(30),   -- first name, patronymic, surname
    ADDRESS varchar(60)
);

-- The drivers of each object.
create table OBJ_TO_DRIVER (
    obj_id bigint not null,
    drv_id integer not null,
    primary key (obj_id, drv_id)
);

-- Odometer corrections: the counter from RDATE on.
create table ODO_CORR (
    OBJ_ID bigint not null,
    RDATE timestamp not null,
    COUNTER double precision not null
);

-- Waybill shifts of the objects, as the dispatchers' waybills give them:
-- the driver, the mileage, working time and fuel by the waybill, the fuel
-- spent on equipment, and the shift's start and end in UTC. A night shift's
-- end may be written with its start's date, so it reads earlier than the start.
create table WAYBILL_SHIFTS (
    SHIFT_ID integer generated by default as identity primary key,
    OBJ_ID bigint not null,
    VODITEL varchar(60),
    RUN double precision,
    WORKT double precision,
    FUEL double precision,
    FROMTIME timestamp not null,
    TOTIME timestamp,
    OBORUD double precision
);
create index WAYBILL_SHIFTS_BY_OBJECT on WAYBILL_SHIFTS (OBJ_ID, FROMTIME);

-- Problem reports sent from the workstation.
create table TROUBLES (
    ID integer generated by default as identity primary key,
    OBJ_ID bigint,
    GR_ID integer,
    CATEGORY smallint,
    IMPORTANCE smallint,
    DESCRIPTION blob sub_type text,
    DISP varchar(40),
    CREATED timestamp default current_timestamp
);

-- Messages to one dispatcher group, or to all when GR_ID is 0.
create table USER_MESSAGES (
    ID integer not null primary key,
    DTIME timestamp not null,
    GR_ID integer default 0 not null,
    STATE smallint default 0,
    RTF blob sub_type binary
);

-- Releases of the workstation, newest by CH_TIME.
create table updates (
    CH_TIME timestamp not null,
    V_ID1 smallint, V_ID2 smallint, V_ID3 smallint, V_ID4 smallint,
    COMMENT varchar(2000),
    DSIZE bigint
);

-- The stand-in's own: the options and first day of the demo fleet a fill
-- wrote, so that the live link continues that same fleet.
create table STANDIN_FLEET (
    G_ID integer not null primary key,
    OBJECTS integer not null,
    SEED bigint not null,
    CENTRE_LON double precision not null,
    CENTRE_LAT double precision not null,
    FIRST_DAY timestamp not null
);

-- Events the server recorded for its objects, times in UTC. SOURCE_ID is the
-- kind of source (1 navigator, 3 output, 4 engine or sensor, 8 driver
-- registration, 9 time loss), ELEM_ID its element (100, 300, 1000, 2000, 550,
-- a sensor id or a driver code); MESSAGE and SOURCE_NAME are the event's text
-- and the name of its source element. EVENT_ID numbers the rows.
create table EVENTS (
    EVENT_ID integer generated by default as identity primary key,
    OBJ_ID bigint not null,
    OBJ_TIME timestamp not null,
    REG_TIME timestamp,
    SOURCE_ID smallint not null,
    ELEM_ID integer not null,
    X double precision, Y double precision,
    MESSAGE varchar(45),
    SOURCE_NAME varchar(45)
);
create index EVENTS_BY_OBJECT on EVENTS (OBJ_ID, OBJ_TIME);

-- The event sources a report session asks for, one row per source. The
-- index keeps a session's reads to its own rows: a reader that waits on
-- locks would otherwise wait for another workstation's open session.
create table TEMPREP_EVSLIST (
    SESSION_ID integer not null,
    SOURCE_ID smallint not null,
    ELEM_ID integer not null
);
create index TEMPREP_EVSLIST_BY_SESSION on TEMPREP_EVSLIST (SESSION_ID, SOURCE_ID, ELEM_ID);

-- Report session numbers.
create sequence REP_SESSIONS;
