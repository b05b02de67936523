#!/usr/bin/env bash
# Builds and runs every benchmark program. Extra arguments go to each of them,
# for example --benchmark_filter=Parse.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVISTO_BENCHMARKS=ON
cmake --build "$BUILD_DIR" -j "$JOBS" --target benchmarks

for program in "$BUILD_DIR"/benchmarks/*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    echo "== $(basename "$program")"
    "$program" "$@"
done
