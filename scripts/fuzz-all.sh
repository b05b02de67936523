#!/usr/bin/env bash
# Runs every fuzz target of fuzz/ with libFuzzer, AddressSanitizer and UBSan
# for SECONDS each (default 600), or for RUNS inputs each when FUZZ_RUNS is
# set; further arguments name the targets to run (default: all). Builds them
# in the sanitized tree the sanitized tests share ($SANITIZE_BUILD_DIR,
# build-sanitize; scripts/sanitized-tree.sh). Each corpus grows in
# <tree>/corpus/<seeds>/ from the seeds in fuzz/seeds/<seeds>/; a crash, leak
# or slow unit leaves its input in <tree>/crashes/ and fails the script. $JOBS
# targets run at once. The figures of each run (executions, coverage) are in
# <tree>/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${1:-600}
shift || true
scripts/install-deps.sh
. scripts/ccache-env.sh

. scripts/stage-times.sh
. scripts/sanitized-tree.sh
BUILD_DIR=$SANITIZED_TREE
JOBS=${JOBS:-$(nproc)}
configure_sanitized_tree
stage "fuzz build" cmake --build "$BUILD_DIR" -j "$JOBS" --target fuzzers

# target, seeds folder, longest input: the live link up to a frame of 16 KiB
# with its header and the cut table; the files a little larger.
TARGETS=(
    "live_link_fuzzer live-link 16500"
    "zone_files_fuzzer zone-files 65536"
    "settings_files_fuzzer settings-files 65536"
    "track_files_fuzzer track-files 65536"
    "answers_fuzzer answers 65536"
    "report_files_fuzzer report-files 65536"
    "options_files_fuzzer options-files 65536"
)
WANTED=("$@")

mkdir -p "$BUILD_DIR/crashes" "$BUILD_DIR/logs"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
if [ -n "${FUZZ_RUNS:-}" ]; then BOUND=(-runs="$FUZZ_RUNS"); else BOUND=(-max_total_time="$SECONDS_EACH"); fi

# One target on one core: $JOBS of them at once, each with its own log and
# exit status.
fuzz() {
    local target=$1 seeds=$2 maxlen=$3 corpus="$BUILD_DIR/corpus/$2"
    mkdir -p "$corpus"
    local status=0
    "$BUILD_DIR/fuzz/$target" "${BOUND[@]}" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$BUILD_DIR/crashes/$target-" "$corpus" "fuzz/seeds/$seeds" \
        2>"$BUILD_DIR/logs/$target.log" || status=$?
    echo "$status" >"$BUILD_DIR/logs/$target.status"
}
RAN=()
fuzz_all() {
    for entry in "${TARGETS[@]}"; do
        read -r target seeds maxlen <<<"$entry"
        if [ ${#WANTED[@]} -gt 0 ] && ! printf '%s\n' "${WANTED[@]}" | grep -qx "$target"; then
            continue
        fi
        while [ "$(jobs -pr | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
        rm -f "$BUILD_DIR/logs/$target.status"
        fuzz "$target" "$seeds" "$maxlen" &
        RAN+=("$target")
    done
    wait
}
stage "fuzz targets" fuzz_all

FAILED=0
for target in "${RAN[@]}"; do
    echo "== $target"
    if [ "$(cat "$BUILD_DIR/logs/$target.status" 2>/dev/null)" != 0 ]; then
        tail -60 "$BUILD_DIR/logs/$target.log"
        FAILED=1
        continue
    fi
    grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units|cov:" "$BUILD_DIR/logs/$target.log" | tail -2
done
exit "$FAILED"
