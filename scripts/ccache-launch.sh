#!/usr/bin/env bash
# The builds' compiler launcher: ccache, given the paths into the build folder
# as relative ones. ccache makes paths relative on its own except those that
# follow -Xclang, where clang's precompiled header is named; made absolute
# there, they would keep a clone in another folder from hitting the cache.
args=()
for arg in "$@"; do
    args+=("${arg#"$PWD/"}")
done
exec ccache "${args[@]}"
