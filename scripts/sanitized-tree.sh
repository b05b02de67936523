# Sourced by scripts/sanitize-tests.sh and scripts/fuzz-all.sh, which share
# one clang tree: AddressSanitizer and UBSan for both, and libFuzzer's
# coverage for the fuzz targets (the tests run with it too and lose nothing
# but a little speed), so that CI builds the sanitized libraries once.
# $SANITIZE_BUILD_DIR names the folder (build-sanitize).
SANITIZED_TREE=${SANITIZE_BUILD_DIR:-build-sanitize}

configure_sanitized_tree() {
    local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
    # -O1 -g1 (line tables only) is enough for the sanitizers' reports with
    # file and line, and compiles and links faster in less space than -O2 -g.
    # Clang instruments at about twice the speed of GCC and loads precompiled
    # headers lazily.
    local opt="-O1 -g1 -DNDEBUG"
    cmake -S . -B "$SANITIZED_TREE" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVISTO_BENCHMARKS=OFF -DKALVISTO_FUZZ=ON \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="$opt" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt" >/dev/null
}
