# Helpers shared by every folder's build file: warning flags, the one include root,
# and the test-executable pattern (GoogleTest under ctest, labelled by subsystem).

# Flags for our own code only; third-party headers come in as system includes.
function(vorix_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    # Math must round the same way at every optimisation level.
    target_compile_options(${target} PRIVATE -ffp-contract=off)
    # Log lines name sources relative to the project root.
    target_compile_options(${target} PRIVATE "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")
endfunction()

# vorix_library(<name> SOURCES ...): a static library of engine code.
function(vorix_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    vorix_set_warnings(${name})
    if(ARG_DEPENDS)
        target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    endif()
endfunction()

# Test executables keep every library they load until exit, so that the leak checker names
# the library of each report (tools/sanitizers/LibrariesStayLoaded.cpp).
if(VORIX_BUILD_TESTS)
    add_library(vorix_libraries_stay_loaded OBJECT ${PROJECT_SOURCE_DIR}/tools/sanitizers/LibrariesStayLoaded.cpp)
    vorix_set_warnings(vorix_libraries_stay_loaded)
    # Libraries loaded at run time find the executable's dlclose only in its dynamic symbols.
    target_link_options(vorix_libraries_stay_loaded INTERFACE "LINKER:--export-dynamic-symbol=dlclose")
endif()

# vorix_test(<name> LABEL <label> [TIMEOUT <seconds>] SOURCES ... DEPENDS ...): a GoogleTest
# executable whose cases are discovered by ctest and carry the subsystem label; TIMEOUT gives
# long cases (whole runs of the player) more than ctest's default.
function(vorix_test name)
    if(NOT VORIX_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    vorix_set_warnings(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads
                                          vorix_libraries_stay_loaded)
    set(properties LABELS ${ARG_LABEL})
    if(ARG_TIMEOUT)
        list(APPEND properties TIMEOUT ${ARG_TIMEOUT})
    endif()
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ${properties}
        DISCOVERY_TIMEOUT 60)
endfunction()

find_package(Threads REQUIRED)
