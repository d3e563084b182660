# The tests of the Windows build, cross-compiled and run under Wine.
#
# GoogleTest comes from Debian's source package (googletest), built here
# with the MinGW compiler, since no Windows build of it is packaged.
set(TORVAK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the Windows tests")
if(NOT EXISTS ${TORVAK_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "no GoogleTest sources in ${TORVAK_GOOGLETEST_SOURCE} (Debian: apt-get install googletest)")
endif()
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${TORVAK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's own sources are not held to this project's warning flags.
foreach(target gtest gtest_main gmock gmock_main)
  if(TARGET ${target})
    target_compile_options(${target} PRIVATE -w)
  endif()
endforeach()
# GoogleTest names its targets GTest::gtest and GTest::gtest_main itself.

# MinGW's GCC 12 warns falsely of overlapping copies in std::string
# concatenations that it has inlined at -O3 (a known fault of GCC 12): the
# tests build with that warning off, the game itself with every warning on.
add_compile_options(-Wno-restrict)

# One ctest test for each test program, run whole under Wine: starting Wine
# once for each test case would cost minutes.
function(torvak_windows_test name)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# The real torvak.exe under Wine, from outside: piped games, the world
# file's places, and the Windows console in a pseudo-terminal.
find_program(TORVAK_PYTHON NAMES python3 NO_CMAKE_FIND_ROOT_PATH)
if(TORVAK_PYTHON AND TARGET torvak)
  add_test(NAME program.wine
    COMMAND ${TORVAK_PYTHON} ${PROJECT_SOURCE_DIR}/tests/windows/program_under_wine.py
            $<TARGET_FILE:torvak> ${PROJECT_SOURCE_DIR})
  set_tests_properties(program.wine PROPERTIES TIMEOUT 600)
else()
  message(WARNING "python3 not found: the tests of torvak.exe under Wine are left out")
endif()
