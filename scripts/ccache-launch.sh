#!/usr/bin/env bash
# The builds' compiler launcher: ccache, given what names this checkout in a
# form that is the same in every clone, so that a clone in another folder hits
# the cache. Compiles that use a precompiled header are looked up by their
# command and source text only, and ccache makes paths relative on its own
# except those after -Xclang (where clang's precompiled header is named) and
# the absolute #include lines of CMake's batch sources, which are compiled
# here from a copy that includes by the path from the checkout instead.
checkout=${CCACHE_BASEDIR:-}
args=()
for arg in "$@"; do
    arg=${arg#"$PWD/"}
    if [ -n "$checkout" ] && [[ $arg == */Unity/unity_*_cxx.cxx || $arg == */Unity/unity_*_c.c ]]; then
        copy=${arg%.*}.relative.${arg##*.}
        while IFS= read -r line; do
            printf '%s\n' "${line/#"#include \"$checkout/"/#include \"}"
        done <"$arg" >"$copy"
        arg=$copy
    fi
    args+=("$arg")
done
exec ccache "${args[@]}"
