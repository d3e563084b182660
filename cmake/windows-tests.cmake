# The tests of the Windows build, cross-compiled and run under Wine.
#
# GoogleTest is built from its sources for them (cmake/googletest.cmake).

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
