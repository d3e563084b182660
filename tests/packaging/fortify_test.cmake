# The level of _FORTIFY_SOURCE in an optimised build: the project's 2 where
# the flags set none, and a distribution's own (Debian's CPPFLAGS in
# CXXFLAGS, Fedora's -Wp form) where they set one, never lowered by ours.
# Each case configures the tree afresh and reads its compile commands.
# Run as: cmake -DSOURCE=<tree> -DOUT=<folder> -DCXX=<compiler> -P fortify_test.cmake
cmake_policy(SET CMP0007 NEW)  # the empty flags are an element of the list
set(cases
  none "" "-D_FORTIFY_SOURCE=2"
  debian "-O2 -D_FORTIFY_SOURCE=3" "-D_FORTIFY_SOURCE=3"
  fedora "-O2 -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3" "-Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3")
while(cases)
  list(POP_FRONT cases name flags expected)
  set(build ${OUT}/fortify-${name})
  file(REMOVE_RECURSE ${build})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -DCMAKE_CXX_COMPILER=${CXX}
      -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "-DCMAKE_CXX_FLAGS=${flags}"
    RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(failed)
    message(FATAL_ERROR "${name}: the configuration failed:\n${log}")
  endif()
  # A compiler that defines a level itself (as Ubuntu's does) is left to it.
  file(STRINGS ${build}/CMakeCache.txt fortifies REGEX "^TORVAK_COMPILER_FORTIFIES:INTERNAL=1$")
  if(fortifies AND name STREQUAL "none")
    set(expected "")
  endif()
  file(STRINGS ${build}/compile_commands.json commands REGEX "\"command\":")
  list(LENGTH commands count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${name}: no compile command")
  endif()
  foreach(command IN LISTS commands)
    # Every level the command sets, in the order the compiler reads them.
    string(REGEX MATCHALL "_FORTIFY_SOURCE=[0-9]" levels "${command}")
    string(REGEX MATCH "_FORTIFY_SOURCE=[0-9]" wanted "${expected}")
    list(REMOVE_DUPLICATES levels)
    if(NOT levels STREQUAL wanted OR NOT command MATCHES "${expected}")
      message(FATAL_ERROR "${name}: a compile command sets ${levels}, not ${expected} alone:\n${command}")
    endif()
  endforeach()
  file(REMOVE_RECURSE ${build})
endwhile()
