#!/usr/bin/env bash
# Makes the stand-in ready on this machine: a Firebird server on
# 127.0.0.1:PORT started from DIR, and the stand-in database with its fixture
# fleet (made once). Prints the BaseName line for settings.ini. "server.sh
# stop DIR" stops what this started.
#   usage: standin-up.sh [DIR] [PORT]
#   DIR defaults to ${XDG_DATA_HOME:-~/.local/share}/Kalvisto/standin, PORT to 3050.
# A server that DIR did not start is never touched: when one holds the port,
# this fails and names a free port to use instead.
set -euo pipefail
scripts=$(dirname "$0")
source "$scripts/lib.sh"

dir=$(realpath -m "${1:-${XDG_DATA_HOME:-$HOME/.local/share}/Kalvisto/standin}")
port=${2:-3050}
mkdir -p "$dir"
"$scripts/server.sh" start "$dir" "$port"

database=$dir/standin.fdb
use_firebird_root "$dir"
[ -f "$database" ] || "$scripts/make-database.sh" "$database"

if [ "$port" = 3050 ]; then
    echo "BaseName=127.0.0.1:$database"
else
    echo "BaseName=127.0.0.1/$port:$database"
fi
