#!/usr/bin/env bash
# Installs what is missing, builds the workstation, brings up the stand-in
# database with the demo fleet on a Firebird server on 127.0.0.1 and starts
# Kalvisto50 on it. The fleet is made again on the first run of each day, so
# that its two weeks of tracks reach up to now; standin-link keeps it live
# and answers commands; standin-tiles serves its roads as map tiles and
# answers the geocoding services from its streets, and the fleet's address
# tiles are where the workstation looks by default (Address beside it). The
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
addresses=$BUILD_DIR/bin/Address
if [ "$(cat "$made_on" 2>/dev/null)" != "$(date +%F)" ] || [ ! -d "$addresses" ]; then
    "$BUILD_DIR/bin/standin-fleet" --database "${base_name#BaseName=}" --addresses "$addresses"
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

# The stand-in's roads are a map of the catalogue, and a first start shows
# them around the fleet from the cache and the Internet; what the dispatcher
# has set since stays.
tiles_scheme="http://127.0.0.1:${KALVISTO_TILES_PORT:-8081}/tiles/{zoom}/{x}/{y}.png"
catalogue=${XDG_DATA_HOME:-$HOME/.local/share}/Kalvisto/Maps/Maps.ini
if [ ! -f "$catalogue" ]; then
    mkdir -p "$(dirname "$catalogue")"
    cp "$BUILD_DIR/bin/Maps/Maps.ini" "$catalogue"
fi
if ! grep -q '^\[1025\]' "$catalogue"; then
    awk -v scheme="$tiles_scheme" '
        { print }
        /^\[MapsDirs\]/ { print "standin=Стенд"; groups = 1 }
        /^\[Providers\]/ { print "1025=Дороги стенда"; providers = 1 }
        END {
            if (!groups) print "[MapsDirs]\nstandin=Стенд"
            if (!providers) print "[Providers]\n1025=Дороги стенда"
            print "\n[MapDirstandin]\nДороги стенда=1025\n\n[1025]\nName=Дороги стенда\nShema=" scheme
        }' "$catalogue" > "$catalogue.new"
    mv "$catalogue.new" "$catalogue"
fi
sed -i "/^\[1025\]/,/^\[/ s|^Shema=.*|Shema=$tiles_scheme|" "$catalogue"
registry=${XDG_CONFIG_HOME:-$HOME/.config}/Tovrin/Kalvisto/registry.ini
if ! grep -qiF '[SOFTWARE\Tovrin\Kalvisto\Disp\Maps]' "$registry" 2>/dev/null; then
    mkdir -p "$(dirname "$registry")"
    { printf '\n[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Maps]\n'
      printf '%s\n' "ViewMoveTail=int:1" "ViewZones=int:1" \
        "ViewVectors=int:1" "ViewCP=int:1" "ViewIcons=int:1" "MapSource=int:2" "MapBitOptions=int:3" \
        "MapProvider=int:1025" "Zoom=int:12" "Lat=float:55.7558" "Lon=float:37.6173"; } >> "$registry"
fi

settings=$BUILD_DIR/demo-settings.ini
printf '[Common]\n%s\n' "$base_name" > "$settings"
# The address search asks the stand-in's geocoder instead of the public services.
geocoder=http://127.0.0.1:${KALVISTO_TILES_PORT:-8081}
defaults=$BUILD_DIR/demo-defaults.ini
sed -e "s|^SearchNominatimUrl=.*|SearchNominatimUrl=$geocoder|" -e "s|^GoogleGeocoderUrl=.*|GoogleGeocoderUrl=$geocoder|" \
    -e "s|^PublicNominatimUrl=.*|PublicNominatimUrl=$geocoder|" "$BUILD_DIR/bin/kalvisto-defaults.ini" > "$defaults"
KALVISTO_DEFAULTS_FILE=$defaults "$BUILD_DIR/bin/Kalvisto50" "$settings"
