# Sourced by the build scripts: compile through ccache when it is installed.
# The base directory is the checkout, so a fresh clone in another folder
# hits the same cache, and the working folder is left out of the hash.
if command -v ccache >/dev/null 2>&1; then
    export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
    export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd -P)}
    export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
    # What ccache needs to cache compiles that use a precompiled header.
    export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
    # Left out of the hash: paths into the checkout that ccache cannot make
    # relative (clang's precompiled header is named after -Xclang), and Qt
    # Test's folder definitions, which no test expands. Compiles that use a
    # precompiled header are looked up in direct mode only, where these
    # would make every clone in another folder miss; the files themselves
    # are still hashed by content.
    export CCACHE_IGNOREOPTIONS=${CCACHE_IGNOREOPTIONS:-"$(pwd -P)/* -DQT_TESTCASE_BUILDDIR=* -DQT_TESTCASE_SOURCEDIR=*"}
fi
