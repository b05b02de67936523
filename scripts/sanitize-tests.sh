#!/usr/bin/env bash
# Builds the test programs with AddressSanitizer, UndefinedBehaviorSanitizer
# and leak detection in the sanitized tree that the fuzz targets share
# ($SANITIZE_BUILD_DIR, build-sanitize; scripts/sanitized-tree.sh) and runs
# them with leak detection on. Without arguments:
# the share CI runs, the programs of threads, of the main window and of the
# readers; with --all: every test program. Further arguments go to ctest.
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

. scripts/stage-times.sh
. scripts/sanitized-tree.sh
BUILD_DIR=$SANITIZED_TREE
JOBS=${JOBS:-$(nproc)}
configure_sanitized_tree

# The share CI runs: the programs of threads (the report hour loader's among
# them), of the main window and of the readers of outside files, the map's
# geofence editing, and the two reports where the full run once found memory
# faults. Building it costs most of the sanitized tree (the main window's
# tests link nearly every library); the report programs left to --all mostly
# add their own sources and their run time.
CI_THREADS="test_threads|test_db|test_http|test_sound|test_files|test_core_trackload|test_core_hourcache|test_report_hours\
|test_core_session|test_mapcontrol_tiles|test_map_address|test_zones_list|test_map_window_actions|test_paths_list\
|test_standin_geocoder|test_standin_tiles|test_gpsfeed|test_dbchooser"
CI_READERS="test_zone_files|test_inifile|test_localtable|test_richtext|test_theme|test_map_sources|test_geocoding\
|test_core_geocoder|test_report_settings_file|test_track_export|test_paths_tables|test_trips_params|test_year_params\
|test_sheet|test_report_output|test_pdf_join|test_settingsfile|test_map_local_layers"
CI_SHARE="^(test_mainwindow_.*|test_zone_map_editing|test_fuel_events|test_geofence_visits_params|$CI_THREADS|$CI_READERS)\$"
# Only the tests that are programs (not the translation check, say).
mapfile -t TESTS < <(comm -12 <(ctest --test-dir "$BUILD_DIR" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort) \
    <(ninja -C "$BUILD_DIR" -t targets all | sed -n 's/^\([^/:]*\):.*/\1/p' | sort -u) \
    | if [ "$ALL" = 0 ]; then grep -E "$CI_SHARE"; else cat; fi)
[ ${#TESTS[@]} -gt 0 ] || { echo "no test programs found"; exit 1; }
stage "sanitized build" cmake --build "$BUILD_DIR" -j "$JOBS" --target "${TESTS[@]}" translations

# intercept_tls_get_addr=0: the runtime's own record of dynamic thread-local
# blocks goes wrong for the Firebird engine plugin (libEngine12.so) once its
# blocks are freed, and the leak check then reads a bogus block and dies
# ("Tracer caught signal 11"). Without the record the check has fewer roots:
# it can only report more, never hide a leak.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$(pwd)/scripts/sanitize-leaks.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
stage "sanitized share" ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" -R "^($(IFS='|'; echo "${TESTS[*]}"))\$" "$@"
