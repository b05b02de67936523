-- Stored procedures of the monitoring server, with the parameters and the
-- result columns that the workstation uses.

set term ^ ;

-- Verifies a dispatcher and marks it online. REZ: -1 wrong password; 0 not
-- registered, or no rights for a workplace; 5 blocked; 1 registered.
create procedure REGISTER_159 (DISP_ID varchar(30), PSSWORD varchar(30), VERSION varchar(30))
returns (
    REZ integer, G_ID integer, GNAME varchar(40), DNAME varchar(40), CDATE timestamp,
    VID1 smallint, VID2 smallint, VID3 smallint, VID4 smallint, URIGHTS smallint,
    OSMEN1 smallint, OSMEN2 smallint, OSMEN3 smallint,
    OSMEN1E smallint, OSMEN2E smallint, OSMEN3E smallint,
    REACT_CHID smallint, OBJ_CHID smallint, PASS_TO_DATE timestamp)
as
declare stored_password varchar(30);
declare blocked smallint;
declare login varchar(30);
begin
    REZ = 0;
    login = upper(trim(:DISP_ID));
    select d.PSSWORD, d.BLOCKED, d.URIGHTS, d.G_ID, d.DNAME,
           d.OSMEN1, d.OSMEN2, d.OSMEN3, d.OSMEN1E, d.OSMEN2E, d.OSMEN3E,
           g.GNAME, g.REACT_CHID, g.OBJ_CHID, g.PASS_TO_DATE
      from DISPATCHERS d join DISP_GROUPS g on g.G_ID = d.G_ID
     where d.DISP_ID = :login
      into :stored_password, :blocked, :URIGHTS, :G_ID, :DNAME,
           :OSMEN1, :OSMEN2, :OSMEN3, :OSMEN1E, :OSMEN2E, :OSMEN3E,
           :GNAME, :REACT_CHID, :OBJ_CHID, :PASS_TO_DATE;
    if (row_count = 0) then
        REZ = 0;
    else if (blocked <> 0) then
        REZ = 5;
    else if (stored_password is distinct from :PSSWORD) then
        REZ = -1;
    else if (URIGHTS = 0) then
        REZ = 0;
    else
    begin
        REZ = 1;
        update DISPATCHERS set ONLINE = 1, CLIENT_VERSION = :VERSION, REGISTERED_AT = current_timestamp
         where DISP_ID = :login;
    end
    if (REZ <> 1) then
    begin
        -- A refusal tells nothing about the dispatcher.
        G_ID = null; GNAME = null; DNAME = null; URIGHTS = null;
        OSMEN1 = null; OSMEN2 = null; OSMEN3 = null; OSMEN1E = null; OSMEN2E = null; OSMEN3E = null;
        REACT_CHID = null; OBJ_CHID = null; PASS_TO_DATE = null;
    end
    select first 1 CH_TIME, V_ID1, V_ID2, V_ID3, V_ID4 from updates order by CH_TIME desc
      into :CDATE, :VID1, :VID2, :VID3, :VID4;
    suspend;
end^

create procedure UNREGISTER_DISP (DISP_ID varchar(30))
as
begin
    update DISPATCHERS set ONLINE = 0 where DISP_ID = upper(trim(:DISP_ID));
end^

-- The objects of the dispatcher group of the dispatcher with this display name.
create procedure GET_OBJECTS1585 (DISP_NAME varchar(40))
returns (
    GROUP_ID bigint, GROUP_NAME varchar(30), DESCRIPTION varchar(60), OBJECT_TYPE smallint,
    VIN varchar(20), REGNUM varchar(20), MODEL varchar(50), ENGINENUM varchar(15),
    PRODYEAR smallint, CATEGORY varchar(10), CORPUSE_TYPE varchar(15), IMAGE blob sub_type binary,
    RASH float, RASH2 float, RASH_2 float, RASH2_2 float, SIM varchar(15), OPTIONS smallint,
    DELTAFUELPLUS smallint, DELTAFUELMINUS smallint, DELTAFUELPLUS2 smallint, DELTAFUELMINUS2 smallint,
    DELTAFUELADD smallint, MINFUEL smallint, FUELVOL smallint, FUELVOL2 smallint,
    VOLTAGE smallint, VOLTAGE2 smallint, SOPTIONS smallint, QUORV_ID integer,
    FULLPROVIDER integer, FULLPROVIDER2 smallint,
    RASHKOEFF1 float, RASHKOEFF2 float, RASHKOEFF1_2 float, RASHKOEFF2_2 float,
    SUMMER_START smallint, ODO_COEFF float, WORK_KOEFF float, WORK_KOEFF2 float,
    SMS_PHONE varchar(20), MIN_RUN smallint, MIN_STAY smallint, WAITTIME smallint,
    MAPTEXTTPL varchar(35))
as
begin
    for select o.GROUP_ID, o.GROUP_NAME, o.DESCRIPTION, o.OBJECT_TYPE, o.VIN, o.REGNUM,
               (select m.NAME from models m where m.ID = o.MODEL),
               o.ENGINENUM, o.PRODYEAR, o.CATEGORY, o.CORPUSE_TYPE, o.IMAGE,
               o.RASH, o.RASH2, o.RASH_2, o.RASH2_2, o.SIM, o.OPTIONS,
               o.DELTAFUELPLUS, o.DELTAFUELMINUS, o.DELTAFUELPLUS2, o.DELTAFUELMINUS2,
               o.DELTAFUELADD, o.MINFUEL, o.FUELVOL, o.FUELVOL2, o.VOLTAGE, o.VOLTAGE2,
               o.SOPTIONS, o.QUORV_ID, o.FULLPROVIDER, o.FULLPROVIDER2,
               o.RASHKOEFF1, o.RASHKOEFF2, o.RASHKOEFF1_2, o.RASHKOEFF2_2,
               o.SUMMER_START, o.ODO_COEFF, o.WORK_KOEFF, o.WORK_KOEFF2,
               o.SMS_PHONE, o.MIN_RUN, o.MIN_STAY, o.WAITTIME, o.MAPTEXTTPL
          from GROUPS_TABLE o
         where o.G_ID in (select d.G_ID from DISPATCHERS d where trim(d.DNAME) = trim(:DISP_NAME))
          into :GROUP_ID, :GROUP_NAME, :DESCRIPTION, :OBJECT_TYPE, :VIN, :REGNUM, :MODEL,
               :ENGINENUM, :PRODYEAR, :CATEGORY, :CORPUSE_TYPE, :IMAGE,
               :RASH, :RASH2, :RASH_2, :RASH2_2, :SIM, :OPTIONS,
               :DELTAFUELPLUS, :DELTAFUELMINUS, :DELTAFUELPLUS2, :DELTAFUELMINUS2,
               :DELTAFUELADD, :MINFUEL, :FUELVOL, :FUELVOL2, :VOLTAGE, :VOLTAGE2,
               :SOPTIONS, :QUORV_ID, :FULLPROVIDER, :FULLPROVIDER2,
               :RASHKOEFF1, :RASHKOEFF2, :RASHKOEFF1_2, :RASHKOEFF2_2,
               :SUMMER_START, :ODO_COEFF, :WORK_KOEFF, :WORK_KOEFF2,
               :SMS_PHONE, :MIN_RUN, :MIN_STAY, :WAITTIME, :MAPTEXTTPL
    do
        suspend;
end^

-- The points of one object with FROM_TIME <= time < TO_TIME (UTC), in time order.
create procedure GET_GROUP_TRACK1585 (OBJ_ID bigint, FROM_TIME timestamp, TO_TIME timestamp)
returns (
    REG_TIME timestamp, O_X double precision, O_Y double precision, O_VEL float, O_CUR float,
    O_NAV integer, O_POW float, O_FUEL1 float, O_FUEL2 float,
    O_UNIV_IN1 float, O_UNIV_IN2 float, O_SWITCHS integer, O_RASH float,
    O_POW2 float, O_FUEL1_2 float, O_FUEL2_2 float, O_RASH_2 float, O_PTYPE integer, O_H float)
as
begin
    for select OBJ_TIME, X, Y, VELOCITY, CURSE, NAV, POW, FUEL1, FUEL2, UNIV_IN1, UNIV_IN2,
               SWITCHS, RASH, POW2, FUEL1_2, FUEL2_2, RASH_2, PTYPE, H
          from GROUPTRACK
         where GROUP_ID = :OBJ_ID and OBJ_TIME >= :FROM_TIME and OBJ_TIME < :TO_TIME
         order by OBJ_TIME
          into :REG_TIME, :O_X, :O_Y, :O_VEL, :O_CUR, :O_NAV, :O_POW, :O_FUEL1, :O_FUEL2,
               :O_UNIV_IN1, :O_UNIV_IN2, :O_SWITCHS, :O_RASH, :O_POW2, :O_FUEL1_2, :O_FUEL2_2,
               :O_RASH_2, :O_PTYPE, :O_H
    do
        suspend;
end^

-- Waybill shifts of an object that start within [PERIOD_FROM, PERIOD_TO),
-- in start order (equal starts in the order written). GROUP_ID is what the
-- workstation passes (166); the stand-in does not read it.
create procedure GET_SMENS (OBJECT_ID bigint, PERIOD_FROM timestamp, PERIOD_TO timestamp, GROUP_ID integer)
returns (
    VODITEL varchar(60), RUN double precision, WORKT double precision, FUEL double precision,
    FROMTIME timestamp, TOTIME timestamp, OBORUD double precision)
as
begin
    for select VODITEL, RUN, WORKT, FUEL, FROMTIME, TOTIME, OBORUD
          from WAYBILL_SHIFTS
         where OBJ_ID = :OBJECT_ID and FROMTIME >= :PERIOD_FROM and FROMTIME < :PERIOD_TO
         order by FROMTIME, SHIFT_ID
          into :VODITEL, :RUN, :WORKT, :FUEL, :FROMTIME, :TOTIME, :OBORUD
    do
        suspend;
end^

-- Opens a report session: one row, SESS a new number, rising. The argument
-- is what the workstation passes (0); the stand-in does not read it. The
-- stand-in removes no session's rows: the workstation keeps its transaction
-- open after a report, so deleting other sessions here could wait on them.
create procedure REGISTER_REP_SESSION (KIND integer)
returns (SESS integer)
as
begin
    SESS = next value for REP_SESSIONS;
    suspend;
end^

-- The object's events with DATA_FROM <= time <= DATA_TO whose source
-- (SOURCE_ID, ELEM_ID) is a row of the session, in time order; events at the
-- same time in the order they were recorded (the stand-in's choice). A
-- session without rows gives none.
create procedure GET_EVENTS_REP154 (DATA_FROM timestamp, DATA_TO timestamp, OBJ_ID bigint, SESS_ID integer)
returns (
    O_TIME timestamp, SOURCE_ID smallint, O_X double precision, O_Y double precision,
    OMESSAGE varchar(45), OSOURCE varchar(45))
as
begin
    for select e.OBJ_TIME, e.SOURCE_ID, e.X, e.Y, e.MESSAGE, e.SOURCE_NAME
          from EVENTS e
         where e.OBJ_ID = :OBJ_ID and e.OBJ_TIME >= :DATA_FROM and e.OBJ_TIME <= :DATA_TO
           and exists (select 1 from TEMPREP_EVSLIST s
                        where s.SESSION_ID = :SESS_ID and s.SOURCE_ID = e.SOURCE_ID and s.ELEM_ID = e.ELEM_ID)
         order by e.OBJ_TIME, e.EVENT_ID
          into :O_TIME, :SOURCE_ID, :O_X, :O_Y, :OMESSAGE, :OSOURCE
    do
        suspend;
end^

-- The changes of one two-state source of an object with DATA_FROM <= time <=
-- DATA_TO, in time order, from its GROUPTRACK rows: a switch sensor is bit
-- MAPPED_IN - 1 of SWITCHS, REACTION_0 entering its active state (bit set)
-- and REACTION_1 its rest; the engine (1000) is the ignition input, bit 0, 8
-- on and 9 off. The
-- stand-in's choices: the state before the period is that of the last row
-- before it, and without one the first row only sets the state; an absent
-- reaction is code 0; the output (300) gives no rows, as the stand-in keeps
-- no output history; an unknown source gives none either. DURATION is the
-- days to the next change, the last one's to DATA_TO; the position is the
-- row's.
create procedure GET_SENS_USING (DATA_FROM timestamp, DATA_TO timestamp, OBJ_ID bigint, SENS_ID integer)
returns (
    O_TIME timestamp, O_EVENTID integer, O_X double precision, O_Y double precision,
    DURATION double precision)
as
declare bit_no integer = -1;
declare code_0 integer;
declare code_1 integer;
declare state integer;
declare last_state integer;
declare row_time timestamp;
declare row_x double precision;
declare row_y double precision;
declare switchs integer;
declare pending integer = 0;
begin
    if (SENS_ID = 1000) then
    begin
        bit_no = 0;
        code_0 = 9;
        code_1 = 8;
    end
    else if (SENS_ID <> 300) then
        select first 1 MAPPED_IN - 1, coalesce(REACTION_0, 0), coalesce(REACTION_1, 0)
          from SENSORS
         where OBJ_ID = :OBJ_ID and ID = :SENS_ID and MAPPED_IN > 0
          into :bit_no, :code_1, :code_0;
    if (bit_no < 0) then
        exit;
    select first 1 SWITCHS from GROUPTRACK
     where GROUP_ID = :OBJ_ID and OBJ_TIME < :DATA_FROM
     order by OBJ_TIME desc
      into :switchs;
    if (row_count > 0) then
        last_state = bin_and(bin_shr(coalesce(switchs, 0), bit_no), 1);
    for select OBJ_TIME, X, Y, SWITCHS
          from GROUPTRACK
         where GROUP_ID = :OBJ_ID and OBJ_TIME >= :DATA_FROM and OBJ_TIME <= :DATA_TO
         order by OBJ_TIME
          into :row_time, :row_x, :row_y, :switchs
    do
    begin
        state = bin_and(bin_shr(coalesce(switchs, 0), bit_no), 1);
        if (last_state is not null and state <> last_state) then
        begin
            if (pending = 1) then
            begin
                DURATION = row_time - O_TIME;
                suspend;
            end
            O_TIME = row_time;
            O_EVENTID = iif(state = 1, code_1, code_0);
            O_X = row_x;
            O_Y = row_y;
            pending = 1;
        end
        last_state = state;
    end
    if (pending = 1) then
    begin
        DURATION = DATA_TO - O_TIME;
        suspend;
    end
end^

-- The names of a source's two states: for a sensor the log texts of its
-- reactions, EVENTON of REACTION_0 (the code the workstation counts as on)
-- and EVENTOFF of REACTION_1; fixed texts for the engine (1000) and the
-- output (300), the stand-in's own. An unknown pair gives no row.
create procedure GET_SENSOR_EV_NAMES (OBJID bigint, SENS_ID integer)
returns (EVENTON varchar(35), EVENTOFF varchar(35))
as
begin
    if (SENS_ID = 1000) then
    begin
        EVENTON = 'Двигатель включен';
        EVENTOFF = 'Двигатель выключен';
        suspend;
        exit;
    end
    if (SENS_ID = 300) then
    begin
        EVENTON = 'Выход включен';
        EVENTOFF = 'Выход выключен';
        suspend;
        exit;
    end
    for select coalesce(r0.DISP_MSG_TXT, ''), coalesce(r1.DISP_MSG_TXT, '')
          from SENSORS s
          left join reactions r0 on r0.ID = s.REACTION_0
          left join reactions r1 on r1.ID = s.REACTION_1
         where s.OBJ_ID = :OBJID and s.ID = :SENS_ID
          into :EVENTON, :EVENTOFF
    do
        suspend;
end^

set term ; ^
