#!/usr/bin/env bash
# Installs what is missing, builds the workstation, brings up the stand-in
# database with the demo fleet on a Firebird server on 127.0.0.1 and starts
# Kalvisto50 on it. The fleet is made again on the first run of each day, so
# that its two weeks of tracks reach up to now. The server stops when the
# program ends.
#   KALVISTO_DEMO_DIR   where the stand-in lives (see standin/scripts/standin-up.sh)
#   KALVISTO_DEMO_PORT  the server's port on 127.0.0.1 (3050)
set -euo pipefail
cd "$(dirname "$0")"

scripts/build.sh --target Kalvisto50 standin-fleet
BUILD_DIR=${BUILD_DIR:-build}

demo_dir=$(realpath -m "${KALVISTO_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Kalvisto/standin}")
base_name=$(standin/scripts/standin-up.sh "$demo_dir" "${KALVISTO_DEMO_PORT:-3050}" | tail -n 1)
trap 'standin/scripts/server.sh stop "$demo_dir"' EXIT

made_on=$demo_dir/demo-fleet.day
if [ "$(cat "$made_on" 2>/dev/null)" != "$(date +%F)" ]; then
    "$BUILD_DIR/bin/standin-fleet" --database "${base_name#BaseName=}"
    date +%F > "$made_on"
fi

settings=$BUILD_DIR/demo-settings.ini
printf '[Common]\n%s\n' "$base_name" > "$settings"
"$BUILD_DIR/bin/Kalvisto50" "$settings"
