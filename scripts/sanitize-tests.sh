#!/usr/bin/env bash
# Builds the tests of the worker threads that share files and paths with the
# main thread, of the HTTP client's hand-overs between threads and of the live
# link's reading of hostile bytes, of the map's zone handles that outlive the
# points they served, and of the tile pre-loading's progress window closed
# mid-download, with AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build folder of their own, and runs them. (ThreadSanitizer is not used: Qt
# and the Firebird client are not built with it, so it cannot see their locks
# and reports their hand-overs as races.)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

BUILD_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}
JOBS=${JOBS:-$(nproc)}
TESTS=(test_core_hourcache test_core_trackload test_http test_mainwindow_liveupdates test_mainwindow_serverlink
       test_zone_map_editing test_paths_list test_map_window_actions)
FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVISTO_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS"
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${TESTS[@]}"

# The Firebird engine keeps its caches until the process ends.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
# Under the sanitizers on a small machine Qt's HTTP stack keeps an aborted
# over-long answer's connection open past that case's wait for the server to
# see every connection end; the case runs in the plain suite.
export GTEST_FILTER=-SwinHttpTest.ACutOrOverlongBodyEndsWithoutAnAnswer
ctest --test-dir "$BUILD_DIR" --output-on-failure -R "^($(IFS='|'; echo "${TESTS[*]}"))\$"
