#!/usr/bin/env bash
# Builds and runs every benchmark program, then prints one table of every
# benchmark's figure with its baseline, ratio and goal (bench/goals.tsv).
# A program that fails is reported in the table and the others still run;
# the script then ends with status 1. Extra arguments go to each program,
# for example --benchmark_filter=Parse.
#   usage: run-benchmarks.sh [ARGS...]
#          run-benchmarks.sh --fleet-scale [ARGS...]
# --fleet-scale runs instead the programs that are only run on request: the
# trips report, the fleet summary and the yearly summary over a fleet of
# 500 objects × 31 days from the server (taking turns with the one-query
# fetch, KALVISTO_SCALE_PAIRS pairs) and from the hour cache (in memory and
# dropped from it), the trips report and the fleet summary through the
# report window (pages, first page shown, PDF, .xlsx), with peak memory
# (KALVISTO_SCALE_OBJECTS and KALVISTO_SCALE_DAYS choose another size).
# Writing the fleet alone takes minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

programs=benchmarks
if [ "${1:-}" = "--fleet-scale" ]; then
    programs=benchmarks/on-request
    shift
fi

# The programs are built as scripts/build.sh builds everything else: the
# same folder, compiler, flags and compiler cache.
BUILD_DIR=${BUILD_DIR:-build}
KALVISTO_BENCHMARKS=ON scripts/build.sh --target benchmarks

results="$BUILD_DIR/benchmark-results"
rm -rf "$results"
mkdir -p "$results"
for program in "$BUILD_DIR/$programs"/*; do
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
