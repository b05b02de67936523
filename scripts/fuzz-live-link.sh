#!/usr/bin/env bash
# Fuzzes the live link's frame scanner and decoders with libFuzzer for N
# inputs (default 100000): reads cut at places the fuzzer picks must give the
# frames of the whole, never drop more than was held and never read outside
# the received bytes. Builds with clang-14 into $FUZZ_BUILD_DIR (build-fuzz);
# the corpus grows in its corpus/ folder from the seeds in fuzz/seeds/.
# A crash leaves its input in build-fuzz/crashes/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=${1:-100000}
scripts/install-deps.sh

BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-$(nproc)}
cmake -S fuzz -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14
cmake --build "$BUILD_DIR" -j "$JOBS" --target live_link_fuzzer

corpus="$BUILD_DIR/corpus/live-link"
mkdir -p "$corpus" "$BUILD_DIR/crashes"
export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$BUILD_DIR/live_link_fuzzer" -runs="$RUNS" -max_len=4096 -seed=1 \
    -artifact_prefix="$BUILD_DIR/crashes/" "$corpus" fuzz/seeds/live-link
