#!/usr/bin/env bash
# Installs what is missing and builds into $BUILD_DIR (build) with $JOBS
# jobs; further arguments go to the build, e.g. --target Kalvisto50.
# KALVISTO_BENCHMARKS=ON adds the benchmark programs to the same
# configuration (scripts/run-benchmarks.sh); they build only when asked for.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
. scripts/ccache-env.sh

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
# Clang compiles the tree about a third faster than GCC; $CC and $CXX choose
# another compiler (a folder built with one is configured afresh for the other).
CC=${CC:-clang-14}
CXX=${CXX:-clang++-14}
# Line tables (-g1) are all that backtraces and profiles use, and compile
# about a fifth faster than full debug information.
OPT="-O2 -g1 -DNDEBUG"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$OPT" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$OPT" \
    ${KALVISTO_BENCHMARKS:+-DKALVISTO_BENCHMARKS="$KALVISTO_BENCHMARKS"}
cmake --build "$BUILD_DIR" -j "$JOBS" "$@"
