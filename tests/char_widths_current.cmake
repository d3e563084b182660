# Fails when a committed table of the characters' columns is not what
# tools/char_widths.py writes from the installed Unicode data files.
foreach(kind table js)
  if(kind STREQUAL "js")
    set(args --js)
    set(committed ${SOURCE}/web/char_widths.js)
  else()
    set(args)
    set(committed ${SOURCE}/src/console/char_width_table.h)
  endif()
  execute_process(COMMAND ${PYTHON} ${SOURCE}/tools/char_widths.py ${args}
    OUTPUT_VARIABLE written RESULT_VARIABLE failed)
  file(READ ${committed} kept)
  if(failed OR NOT written STREQUAL kept)
    message(FATAL_ERROR "${committed} is not what tools/char_widths.py writes: run it again")
  endif()
endforeach()
