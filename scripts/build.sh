#!/usr/bin/env bash
# Installs what is missing and builds into $BUILD_DIR (build) with $JOBS
# jobs; further arguments go to the build, e.g. --target Kalvisto50.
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
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$OPT" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$OPT"
cmake --build "$BUILD_DIR" -j "$JOBS" "$@"
