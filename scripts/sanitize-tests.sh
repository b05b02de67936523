#!/usr/bin/env bash
# Builds the test programs with AddressSanitizer, UndefinedBehaviorSanitizer
# and leak detection in a build folder of their own ($SANITIZE_BUILD_DIR,
# build-sanitize) and runs them. Without arguments: the programs that run
# threads, the main window and the readers of outside files and answers (what
# CI runs); with --all: every test program. Further arguments go to ctest.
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

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVISTO_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS"

# The CI share: threads (track loading, SQL and HTTP workers, tiles), the main
# window and its parts, the map and paths windows, and the readers.
CI_TESTS='^test_(core|mainwindow|http|threads|zone|map|paths|geocod|richtext|theme|inifile|localtable|files|registry|update)'
mapfile -t TESTS < <(ctest --test-dir "$BUILD_DIR" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort)
if [ "$ALL" = 0 ]; then
    mapfile -t TESTS < <(printf '%s\n' "${TESTS[@]}" | grep -E "$CI_TESTS")
fi
[ ${#TESTS[@]} -gt 0 ] || { echo "no test programs found"; exit 1; }
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${TESTS[@]}" translations

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$(pwd)/scripts/sanitize-leaks.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# Under the sanitizers on a small machine Qt's HTTP stack keeps an aborted
# over-long answer's connection open past that case's wait for the server to
# see every connection end; the case runs in the plain suite.
export GTEST_FILTER=-SwinHttpTest.ACutOrOverlongBodyEndsWithoutAnAnswer
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" -R "^($(IFS='|'; echo "${TESTS[*]}"))\$" "$@"
