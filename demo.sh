#!/usr/bin/env bash
# Installs what is missing, builds the workstation, brings up the stand-in
# database on a Firebird server of its own on 127.0.0.1 and starts Kalvisto50
# on it. The server stops when the program ends.
#   KALVISTO_DEMO_DIR   where the demo database and its server live (build/demo)
#   KALVISTO_DEMO_PORT  the server's port on 127.0.0.1 (3057)
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "$JOBS" --target Kalvisto50

demo_dir=$(realpath -m "${KALVISTO_DEMO_DIR:-$BUILD_DIR/demo}")
port=${KALVISTO_DEMO_PORT:-3057}
database=$demo_dir/hesper.fdb
mkdir -p "$demo_dir"

standin/scripts/firebird-root.sh "$demo_dir" "$port"
if [ ! -f "$database" ]; then
    FIREBIRD=$demo_dir FIREBIRD_LOCK=$demo_dir/lock FIREBIRD_TMP=$demo_dir/tmp \
        standin/scripts/make-database.sh "$database"
fi
standin/scripts/server.sh start "$demo_dir" "$port"
trap 'standin/scripts/server.sh stop "$demo_dir"' EXIT

printf '[Common]\nBaseName=127.0.0.1/%s:%s\n' "$port" "$database" > "$demo_dir/settings.ini"
"$BUILD_DIR/bin/Kalvisto50" "$demo_dir/settings.ini"
