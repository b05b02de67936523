# Sourced by the build scripts: compile through ccache when it is installed.
# The base directory is the checkout, so a fresh clone in another folder
# hits the same cache, and the working folder is left out of the hash.
if command -v ccache >/dev/null 2>&1; then
    export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-$(pwd -P)/scripts/ccache-launch.sh}
    export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-$(pwd -P)/scripts/ccache-launch.sh}
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd -P)}
    export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
    # What ccache needs to cache compiles that use a precompiled header.
    export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
    # Qt Test's folder definitions, which no test expands, are left out of
    # the hash: compiles that use a precompiled header are looked up in direct
    # mode only, where they would make every clone in another folder miss.
    export CCACHE_IGNOREOPTIONS=${CCACHE_IGNOREOPTIONS:-"-DQT_TESTCASE_BUILDDIR=* -DQT_TESTCASE_SOURCEDIR=*"}
fi
