#!/usr/bin/env bash
# Builds the test programs with AddressSanitizer, UndefinedBehaviorSanitizer
# and leak detection in a build folder of their own ($SANITIZE_BUILD_DIR,
# build-sanitize) and runs them. Without arguments: the share CI runs, the
# programs of the track loading, HTTP and live-link threads, the map commands
# and the paths list, without leak detection; with --all: every test program
# with leak detection on. Further arguments go to ctest.
# Leaks inside third-party libraries are suppressed in
# scripts/sanitize-leaks.supp, each with its reason. (ThreadSanitizer is not
# used: Qt and the Firebird client are not built with it, so it cannot see
# their locks and reports their hand-overs as races.)
set -euo pipefail
cd "$(dirname "$0")/.."

ALL=0
if [ "${1:-}" = "--all" ]; then
    ALL=1
    shift
fi

scripts/install-deps.sh
. scripts/ccache-env.sh

BUILD_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}
JOBS=${JOBS:-$(nproc)}
FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"

# -O1 -g1 (line tables only) is enough for the sanitizers' reports with file
# and line, and compiles and links faster in less space than -O2 -g.
OPT="-O1 -g1 -DNDEBUG"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVISTO_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$OPT" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$OPT"

# The CI share stays this small set, which has run clean under the
# sanitizers on a two-core machine, until the whole suite has run clean with
# leak detection: a wider share costs CI an hour of sanitized compiling.
CI_TESTS=(test_core_hourcache test_core_trackload test_http test_mainwindow_liveupdates test_mainwindow_serverlink
          test_zone_map_editing test_paths_list test_map_window_actions)
LEAKS=0
if [ "$ALL" = 0 ]; then
    TESTS=("${CI_TESTS[@]}")
else
    LEAKS=1
    # Only the tests that are programs (not the translation check, say).
    mapfile -t TESTS < <(comm -12 <(ctest --test-dir "$BUILD_DIR" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort) \
        <(ninja -C "$BUILD_DIR" -t targets all | sed -n 's/^\([^/:]*\):.*/\1/p' | sort -u))
fi
[ ${#TESTS[@]} -gt 0 ] || { echo "no test programs found"; exit 1; }
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${TESTS[@]}" translations

export ASAN_OPTIONS=detect_leaks=$LEAKS:abort_on_error=1:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$(pwd)/scripts/sanitize-leaks.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" -R "^($(IFS='|'; echo "${TESTS[*]}"))\$" "$@"
