-- Who may do what. The role and the account names come from the defaults
-- file: make-database.sh replaces @DB_ROLE@, @DB_USER@ and @MESSAGES_DB_USER@.

create role @DB_ROLE@;
grant @DB_ROLE@ to @DB_USER@;

-- Procedures read and write what they need whoever calls them; the role may
-- use every table and procedure; the service account may do so without the
-- role too, as the track loaders connect without it; the messages account
-- reads the messages only.
set term ^ ;
execute block as
declare name varchar(63);
begin
    for select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 into :name do
    begin
        execute statement 'grant all on "' || name || '" to @DB_ROLE@';
        execute statement 'grant all on "' || name || '" to @DB_USER@';
        execute statement 'grant all on "' || name || '" to procedure REGISTER_159';
        execute statement 'grant all on "' || name || '" to procedure UNREGISTER_DISP';
        execute statement 'grant all on "' || name || '" to procedure GET_OBJECTS1585';
        execute statement 'grant all on "' || name || '" to procedure GET_GROUP_TRACK1585';
    end
    for select trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0 into :name do
    begin
        execute statement 'grant execute on procedure "' || name || '" to @DB_ROLE@';
        execute statement 'grant execute on procedure "' || name || '" to @DB_USER@';
    end
end^
set term ; ^

grant usage on sequence REP_SESSIONS to procedure REGISTER_REP_SESSION;
grant select on EVENTS to procedure GET_EVENTS_REP154;
grant select on WAYBILL_SHIFTS to procedure GET_SMENS;
grant select on TEMPREP_EVSLIST to procedure GET_EVENTS_REP154;
grant select on SENSORS to procedure GET_SENS_USING;
grant select on GROUPTRACK to procedure GET_SENS_USING;
grant select on SENSORS to procedure GET_SENSOR_EV_NAMES;
grant select on reactions to procedure GET_SENSOR_EV_NAMES;

grant select on USER_MESSAGES to @MESSAGES_DB_USER@;
