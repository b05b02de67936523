#!/usr/bin/env bash
# Builds and runs every benchmark program, then prints one table of every
# benchmark's figure with its baseline, ratio and goal (bench/goals.tsv).
# A program that fails is reported in the table and the others still run;
# the script then ends with status 1. Extra arguments go to each program,
# for example --benchmark_filter=Parse.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVISTO_BENCHMARKS=ON
cmake --build "$BUILD_DIR" -j "$JOBS" --target benchmarks

results="$BUILD_DIR/benchmark-results"
rm -rf "$results"
mkdir -p "$results"
for program in "$BUILD_DIR"/benchmarks/*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    name=$(basename "$program")
    echo "== $name"
    status=0
    "$program" --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@" || status=$?
    echo "$status" > "$results/$name.exit"
    [ "$status" -eq 0 ] || echo "== $name ended with status $status"
done

echo
scripts/benchmark-table.py bench/goals.tsv "$results"
