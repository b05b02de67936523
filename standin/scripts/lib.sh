# Shared by the stand-in scripts; sourced, not run.

STANDIN_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
REPO_DIR=$(cd "$STANDIN_DIR/.." && pwd)
DEFAULTS_FILE=${KALVISTO_DEFAULTS_FILE:-$REPO_DIR/config/kalvisto-defaults.ini}

# The value of KEY in section [Common] of the defaults file.
defaults_value() {
    awk -F= -v key="$1" '
        /^\[/ { common = (tolower($0) ~ /^\[common\][[:space:]]*$/); next }
        common && tolower($1) == tolower(key) { sub(/^[^=]*=/, ""); gsub(/^[ \t]+|[ \t\r]+$/, ""); print; exit }
    ' "$DEFAULTS_FILE"
}

# The value of KEY, which must be a plain SQL name (an account or a role).
defaults_identifier() {
    local value
    value=$(defaults_value "$1")
    [[ $value =~ ^[A-Za-z][A-Za-z0-9_\$]*$ ]] || { echo "$1 in $DEFAULTS_FILE is not a plain name: '$value'" >&2; exit 1; }
    printf "%s" "$value"
}

# Doubles single quotes, for a value inside an SQL string literal.
sql_quote() { printf "%s" "${1//\'/\'\'}"; }

# Points the Firebird client and engine at the private root DIR.
use_firebird_root() {
    export FIREBIRD=$1 FIREBIRD_LOCK=$1/lock FIREBIRD_TMP=$1/tmp
}

# Runs isql-fb as the embedded engine's administrator; the script comes on stdin.
isql_embedded() {
    isql-fb -q -bail -user SYSDBA "$@"
}

# True when something accepts connections on 127.0.0.1:PORT.
port_listening() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# The pid of the server that "server.sh start DIR" started, when it still runs.
standin_server() {
    local dir=$1 pid
    [ -f "$dir/server.pid" ] || return 1
    pid=$(cat "$dir/server.pid")
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(fb_config --sbindir)/firebird" ] || return 1
    tr '\0' '\n' < "/proc/$pid/environ" | grep -qx "FIREBIRD=$dir" || return 1
    echo "$pid"
}

# Sends SIGNAL to the server that "server.sh start DIR" started, checked at
# this very moment, so that a pid the system has given to another process
# since is never signalled. False when that server no longer runs.
signal_standin_server() {
    local dir=$1 signal=$2 pid
    pid=$(standin_server "$dir") || return 1
    kill "-$signal" "$pid" 2>/dev/null
}

# True when PID is a child of this shell: not a process that got the pid
# after our child had ended.
our_child() {
    [ "$(cut -d' ' -f4 "/proc/$1/stat" 2>/dev/null)" = "$$" ]
}

# Waits up to SECONDS for the server of DIR to end; false when it still runs.
wait_standin_server_end() {
    local dir=$1 deadline=$((SECONDS + $2))
    while ((SECONDS < deadline)); do
        standin_server "$dir" > /dev/null || return 0
        sleep 0.1
    done
    ! standin_server "$dir" > /dev/null
}

# A port on 127.0.0.1 from 3051 up that nothing listens on.
free_port() {
    local port
    for port in $(seq 3051 3999); do
        port_listening "$port" || { echo "$port"; return 0; }
    done
    return 1
}

# Statements that create or update the service accounts of the defaults file.
account_statements() {
    local prefix
    for prefix in Db MessagesDb; do
        echo "create or alter user $(defaults_identifier "${prefix}User") password '$(sql_quote "$(defaults_value "${prefix}Password")")';"
    done
}

# Makes the security database of the private root DIR, holding the service
# accounts of the defaults file, unless it exists. Only a server needs it.
make_security_database() {
    local dir=$1
    [ -f "$dir/security3.fdb" ] && return
    {
        echo "create database '$dir/security3.fdb';"
        account_statements
        echo "commit;"
    } | (use_firebird_root "$dir"; isql_embedded)
}
