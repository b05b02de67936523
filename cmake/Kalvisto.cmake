# Build helpers shared by every folder.

# A Qt library: automoc on, its .qrc files compiled in, linked against the
# given libraries.
function(kalvisto_qt_library name)
    cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
    set(resources ${L_SOURCES})
    list(FILTER resources INCLUDE REGEX "\\.qrc$")
    list(FILTER L_SOURCES EXCLUDE REGEX "\\.qrc$")
    add_library(${name} STATIC ${L_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PUBLIC ${L_LIBS})
    if(resources)
        qt6_add_resources(resource_sources ${resources})
        target_sources(${name} PRIVATE ${resource_sources})
        # Each resource source defines the same static names.
        set_source_files_properties(${resource_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    if(KALVISTO_PCH)
        target_precompile_headers(${name} REUSE_FROM kalvisto_qt_pch)
        # Resource data and the moc sources (often empty) compile faster
        # without loading a header they do not use.
        set_source_files_properties(${resource_sources} ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# The options every test program and its main() compile with. Outside debug
# builds at -O1: a test's own code is glue around the libraries (which keep
# their level), and -O2 cost a fifth of each test's compile.
# kalvisto_test_main holds their precompiled header.
function(kalvisto_test_compile_options name)
    target_compile_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
    if(KALVISTO_PCH AND name STREQUAL "kalvisto_test_main")
        target_precompile_headers(${name} PRIVATE <cmake/pch/TestHeaders.h>)
    elseif(KALVISTO_PCH)
        target_precompile_headers(${name} REUSE_FROM kalvisto_test_main)
    endif()
endfunction()

# A GoogleTest executable registered with CTest as one test.
# GUI tests get a main() that creates a QApplication (offscreen under CTest).
# Test sources declare no Qt classes of their own, so need no moc.
function(kalvisto_add_test name)
    cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    kalvisto_test_compile_options(${name})
    if(T_GUI)
        target_link_libraries(${name} PRIVATE kalvisto_gui_test_main)
    else()
        target_link_libraries(${name} PRIVATE kalvisto_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KALVISTO_LOCALE_DIR=${CMAKE_BINARY_DIR}/bin/locale;KALVISTO_DEFAULTS_FILE=${CMAKE_BINARY_DIR}/bin/kalvisto-defaults.ini"
        TIMEOUT 600)
endfunction()

# A Google Benchmark program, built into benchmarks/ of the build folder (only by the
# target benchmarks, not by a plain build) and run by
# scripts/run-benchmarks.sh (never by CTest); ON_REQUEST ones go to
# benchmarks/on-request/, which the script runs only when asked to.
function(kalvisto_add_benchmark name)
    cmake_parse_arguments(B "ON_REQUEST" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
    set(folder ${CMAKE_BINARY_DIR}/benchmarks)
    if(B_ON_REQUEST)
        set(folder ${folder}/on-request)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark_main)
    add_dependencies(benchmarks ${name})
endfunction()
