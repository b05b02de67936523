#!/usr/bin/env bash
# Makes the stand-in ready on this machine: a Firebird server on
# 127.0.0.1:PORT (started from DIR unless one listens there already) and the
# stand-in database with its fixture fleet (made once). Prints the BaseName
# line for settings.ini. "server.sh stop DIR" stops what this started.
#   usage: standin-up.sh [DIR] [PORT]
#   DIR defaults to ${XDG_DATA_HOME:-~/.local/share}/Kalvisto/standin, PORT to 3050.
# A server that was already listening is used through its administrator:
# ISC_USER and ISC_PASSWORD, else /etc/firebird/3.0/SYSDBA.password.
set -euo pipefail
scripts=$(dirname "$0")
source "$scripts/lib.sh"

dir=$(realpath -m "${1:-${XDG_DATA_HOME:-$HOME/.local/share}/Kalvisto/standin}")
port=${2:-3050}
mkdir -p "$dir"
"$scripts/server.sh" start "$dir" "$port"

if standin_server "$dir" > /dev/null; then
    database=$dir/standin.fdb
    use_firebird_root "$dir"
    [ -f "$database" ] || "$scripts/make-database.sh" "$database"
else
    # The other server's own engine must be able to open the file, and its
    # security database must know the service accounts.
    if [ -z "${ISC_PASSWORD:-}" ] && [ -r /etc/firebird/3.0/SYSDBA.password ]; then
        source /etc/firebird/3.0/SYSDBA.password
    fi
    [ -n "${ISC_PASSWORD:-}" ] || {
        echo "set ISC_USER and ISC_PASSWORD to the administrator of the server on 127.0.0.1:$port" >&2
        exit 1
    }
    database=$(dirname "$(fb_config --securedbdir)")/data/kalvisto-standin.fdb
    [ -d "$(dirname "$database")" ] || database=$dir/standin.fdb
    if [ ! -f "$database" ]; then
        "$scripts/make-database.sh" "$database"
        chown firebird:firebird "$database" 2>/dev/null || true
    fi
    {
        account_statements
        echo "commit;"
    } | isql-fb -q -bail -user "${ISC_USER:-SYSDBA}" -password "$ISC_PASSWORD" "127.0.0.1/$port:$database"
fi

if [ "$port" = 3050 ]; then
    echo "BaseName=127.0.0.1:$database"
else
    echo "BaseName=127.0.0.1/$port:$database"
fi
