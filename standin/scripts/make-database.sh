#!/usr/bin/env bash
# Makes a stand-in database in FILE with the embedded engine: the schema of
# standin/schema, then the small fixture fleet of standin/fixture. Account and
# role names come from the defaults file. Uses the Firebird root in $FIREBIRD
# when set, else a private one of its own for the run.
#   usage: make-database.sh FILE
set -euo pipefail
source "$(dirname "$0")/lib.sh"

file=$(realpath -m "${1:?usage: make-database.sh FILE}")
[ -e "$file" ] && { echo "$file already exists" >&2; exit 1; }
if [ -z "${FIREBIRD:-}" ]; then
    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
    "$(dirname "$0")/firebird-root.sh" "$root"
    use_firebird_root "$root"
fi

db_role=$(defaults_identifier DbRole)
db_user=$(defaults_identifier DbUser)
messages_user=$(defaults_identifier MessagesDbUser)
first_user=$(sql_quote "$(defaults_value FirstRunUser)")
first_password=$(sql_quote "$(defaults_value FirstRunPassword)")

# One transaction per file, not per statement, keeps this quick.
script="set names UTF8;
create database '$(sql_quote "$file")' page_size 8192 default character set WIN1251;
set autoddl off;"
for part in "$STANDIN_DIR"/schema/*.sql "$STANDIN_DIR"/fixture/*.sql; do
    script+="
$(cat "$part")
commit;"
done
script=${script//@DB_ROLE@/$db_role}
script=${script//@DB_USER@/$db_user}
script=${script//@MESSAGES_DB_USER@/$messages_user}
script=${script//@FIRST_RUN_USER@/$first_user}
script=${script//@FIRST_RUN_PASSWORD@/$first_password}
printf "%s\n" "$script" | isql_embedded -ch UTF8
# The stand-in's database is made again whenever it is lost, so it does
# without forced writes: a fleet of tracks is written about a third faster.
gfix -write async -user SYSDBA "$file"
