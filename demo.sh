#!/usr/bin/env bash
# Installs what is missing, builds the workstation, brings up the stand-in
# database with the demo fleet on a Firebird server on 127.0.0.1 and starts
# Kalvisto50 on it. The fleet is made again on the first run of each day, so
# that its two weeks of tracks reach up to now; standin-link keeps it live
# and answers commands; standin-tiles serves its roads as map tiles. The
# link, the tile server and the database server stop when the program ends.
#   KALVISTO_DEMO_DIR      where the stand-in lives (see standin/scripts/standin-up.sh)
#   KALVISTO_DEMO_PORT     the server's port on 127.0.0.1 (3050)
#   KALVISTO_LINK_PORT     the live link's port on 127.0.0.1 (1090)
#   KALVISTO_GATEWAY_PORT  the command gateway's port on 127.0.0.1 (8080)
#   KALVISTO_TILES_PORT    the tile server's port on 127.0.0.1 (8081)
set -euo pipefail
cd "$(dirname "$0")"

scripts/build.sh --target Kalvisto50 standin-fleet standin-link standin-tiles demo_sounds
BUILD_DIR=${BUILD_DIR:-build}

# The event sounds the reactions name, where the workstation looks for them.
sounds=${XDG_DATA_HOME:-$HOME/.local/share}/Kalvisto/Sounds
mkdir -p "$sounds"
cp -n "$BUILD_DIR"/demo-sounds/*.wav "$sounds"/

demo_dir=$(realpath -m "${KALVISTO_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Kalvisto/standin}")
base_name=$(standin/scripts/standin-up.sh "$demo_dir" "${KALVISTO_DEMO_PORT:-3050}" | tail -n 1)
trap 'standin/scripts/server.sh stop "$demo_dir"' EXIT

made_on=$demo_dir/demo-fleet.day
if [ "$(cat "$made_on" 2>/dev/null)" != "$(date +%F)" ]; then
    "$BUILD_DIR/bin/standin-fleet" --database "${base_name#BaseName=}"
    date +%F > "$made_on"
fi

link_log=$demo_dir/standin-link.log
"$BUILD_DIR/bin/standin-link" --database "${base_name#BaseName=}" --port "${KALVISTO_LINK_PORT:-1090}" \
    --http-port "${KALVISTO_GATEWAY_PORT:-8080}" > "$link_log" 2>&1 &
link_pid=$!
"$BUILD_DIR/bin/standin-tiles" --roads "$(dirname "${base_name#*:}")/roads.shp" \
    --port "${KALVISTO_TILES_PORT:-8081}" > "$demo_dir/standin-tiles.log" 2>&1 &
tiles_pid=$!
trap 'kill "$link_pid" "$tiles_pid" 2>/dev/null; wait "$link_pid" "$tiles_pid" 2>/dev/null
      standin/scripts/server.sh stop "$demo_dir"' EXIT
until grep -q 'ready in' "$link_log"; do
    kill -0 "$link_pid" 2>/dev/null || { cat "$link_log" >&2; exit 1; }
    sleep 0.2
done
grep 'ready in' "$link_log"

settings=$BUILD_DIR/demo-settings.ini
printf '[Common]\n%s\n' "$base_name" > "$settings"
"$BUILD_DIR/bin/Kalvisto50" "$settings"
