#!/usr/bin/env bash
# Installs what is missing, builds the workstation, brings up the stand-in
# database with the demo fleet on a Firebird server on 127.0.0.1 and starts
# Kalvisto50 on it. The fleet is made again on the first run of each day, so
# that its two weeks of tracks reach up to now; standin-link keeps it live,
# answers commands and serves the update packages; standin-tiles serves its
# roads as map tiles and answers the geocoding services from its streets, and
# the fleet's address tiles are where the workstation looks by default
# (Address beside it). The dispatcher's options are pointed at this demo's
# link, gateway and update address on every run. Whatever ends the script (the
# program, an error, Ctrl+C, a signal), it stops everything it started.
#   KALVISTO_DEMO_DIR      where the stand-in lives (see standin/scripts/standin-up.sh)
#   KALVISTO_DEMO_PORT     the server's port on 127.0.0.1 (3050)
#   KALVISTO_LINK_PORT     the live link's port on 127.0.0.1 (1090)
#   KALVISTO_GATEWAY_PORT  the command gateway's port on 127.0.0.1 (8080)
#   KALVISTO_TILES_PORT    the tile server's port on 127.0.0.1 (8081)
#   KALVISTO_DEMO_OBJECTS  the demo fleet's objects (25)
#   KALVISTO_DEMO_DAYS     its days of tracks (14)
#   KALVISTO_DEMO_BUILT    when set, the programs in BUILD_DIR are used as built
set -euo pipefail
cd "$(dirname "$0")"

[ -n "${KALVISTO_DEMO_BUILT:-}" ] ||
    scripts/build.sh --target Kalvisto50 standin-fleet standin-link standin-tiles demo_sounds
BUILD_DIR=${BUILD_DIR:-build}
link_port=${KALVISTO_LINK_PORT:-1090}
gateway_port=${KALVISTO_GATEWAY_PORT:-8080}
tiles_port=${KALVISTO_TILES_PORT:-8081}
data_home=${XDG_DATA_HOME:-$HOME/.local/share}

# The event sounds the reactions name, where the workstation looks for them.
sounds=$data_home/Kalvisto/Sounds
mkdir -p "$sounds"
cp -n "$BUILD_DIR"/demo-sounds/*.wav "$sounds"/

# The workstation goes first, so that it unregisters the dispatcher; each
# program is asked every second (one still starting may miss a request) and
# killed after half a minute.
demo_dir=$(realpath -m "${KALVISTO_DEMO_DIR:-$data_home/Kalvisto/standin}")
started=()
stop_demo() {
    set +e
    trap - EXIT INT TERM HUP
    local pid tries
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || continue
        for ((tries = 1; tries <= 150; ++tries)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
            ((tries % 5)) || kill "$pid" 2>/dev/null
        done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    standin/scripts/server.sh stop "$demo_dir" > /dev/null
}
trap stop_demo EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

base_name=$(standin/scripts/standin-up.sh "$demo_dir" "${KALVISTO_DEMO_PORT:-3050}" | tail -n 1)

made_on=$demo_dir/demo-fleet.day
addresses=$(realpath -m "$BUILD_DIR/bin/Address")
if [ "$(cat "$made_on" 2>/dev/null)" != "$(date +%F)" ] || [ ! -d "$addresses" ]; then
    "$BUILD_DIR/bin/standin-fleet" --database "${base_name#BaseName=}" --addresses "$addresses" \
        --objects "${KALVISTO_DEMO_OBJECTS:-25}" --days "${KALVISTO_DEMO_DAYS:-14}"
    date +%F > "$made_on"
fi

link_log=$demo_dir/standin-link.log
: > "$link_log"   # the last run's "ready" must not count
"$BUILD_DIR/bin/standin-link" --database "${base_name#BaseName=}" --port "$link_port" \
    --http-port "$gateway_port" > "$link_log" 2>&1 &
started=("$!")
"$BUILD_DIR/bin/standin-tiles" --roads "$(dirname "${base_name#*:}")/roads.shp" \
    --port "$tiles_port" > "$demo_dir/standin-tiles.log" 2>&1 &
started+=("$!")
until grep -q ', ready in ' "$link_log"; do   # not "already in use"
    kill -0 "${started[0]}" 2>/dev/null || { cat "$link_log" >&2; exit 1; }
    sleep 0.2
done
grep ', ready in ' "$link_log"

# The stand-in's roads are a map of the catalogue, and a first start shows
# them around the fleet from the cache and the Internet; what the dispatcher
# has set since stays.
tiles_scheme="http://127.0.0.1:$tiles_port/tiles/{zoom}/{x}/{y}.png"
catalogue=$data_home/Kalvisto/Maps/Maps.ini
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
    # as the program makes it: the store holds remembered logins
    mkdir -p -m 700 "$(dirname "$registry")"
    { printf '\n[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Maps]\n'
      printf '%s\n' "ViewMoveTail=int:1" "ViewZones=int:1" \
        "ViewVectors=int:1" "ViewCP=int:1" "ViewIcons=int:1" "MapSource=int:2" "MapBitOptions=int:3" \
        "MapProvider=int:1025" "Zoom=int:12" "Lat=float:55.7558" "Lon=float:37.6173"; } >> "$registry"
fi

# The dispatcher's options reach this demo's link, gateway and update
# address. Before the program's first start the options it would then take
# are written with them, so that it reads them instead of its first-run
# values.
update_server=http://127.0.0.1:$gateway_port/updates/
set_option() {   # subkey, value name, value as the file holds it (int:N or a quoted text)
    section="[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\$1]" name=$2 value=$3 awk '
        function put() { print ENVIRON["name"] "=" ENVIRON["value"]; done = 1 }
        /^\[/ {
            if (inside && !done) put()
            inside = tolower($0) == tolower(ENVIRON["section"])
        }
        inside && !done && tolower(substr($0, 1, index($0, "=") - 1)) == tolower(ENVIRON["name"]) { put(); next }
        { print }
        END { if (!done) { if (!inside) print "\n" ENVIRON["section"]; put() } }' "$registry" > "$registry.new"
    mv "$registry.new" "$registry"
}
if ! grep -qiF '[SOFTWARE\Tovrin\Kalvisto\Disp\Interface]' "$registry"; then
    for value in Skin=int:0 Sounder=int:0 ViewIconScale=int:0 ViewIconTextScale=int:0 LimitCoeff=int:100 \
        ToFillZonesCP=int:1 UseHeight=int:0 ShowNotMoveState=int:0; do
        set_option Interface "${value%%=*}" "${value#*=}"
    done
    set_option Link LoadDepth int:0
    set_option Link RevGecoderBase "\"$addresses\""
    set_option Upgrading CheckUpdates int:0
fi
set_option Link LinkPort "int:$link_port"
set_option Link IPGatePort "int:$gateway_port"
set_option Upgrading Server "\"$update_server\""

# The waybill trips report is offered by a report list file only.
reports=$data_home/Kalvisto/Dispatcher/QuorvReports
mkdir -p "$reports"
cp -n standin/demo/reports.rpi "$reports"/

settings=$BUILD_DIR/demo-settings.ini
printf '[Common]\n%s\n' "$base_name" > "$settings"
# The address search asks the stand-in's geocoder instead of the public
# services; the stand-in's update address is the first the options offer.
geocoder=http://127.0.0.1:$tiles_port
defaults=$BUILD_DIR/demo-defaults.ini
sed -e "s|^SearchNominatimUrl=.*|SearchNominatimUrl=$geocoder|" -e "s|^GoogleGeocoderUrl=.*|GoogleGeocoderUrl=$geocoder|" \
    -e "s|^PublicNominatimUrl=.*|PublicNominatimUrl=$geocoder|" -e "s|^UpdateServer1=.*|UpdateServer1=$update_server|" \
    "$BUILD_DIR/bin/kalvisto-defaults.ini" > "$defaults"
KALVISTO_DEFAULTS_FILE=$defaults "$BUILD_DIR/bin/Kalvisto50" "$settings" &
started=("$!" "${started[@]}")
wait "${started[0]}"
