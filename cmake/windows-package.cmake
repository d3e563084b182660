# The Windows packages for players (target windows-package):
#  - torvak-VERSION-windows-x86_64.zip, one folder torvak-VERSION holding
#    torvak.exe, zelkdata.txt, README.txt, LICENSE.txt and the licence
#    notices of what MinGW-w64 links into torvak.exe (its runtime and
#    winpthreads), every text file with CR LF line ends;
#  - torvak-VERSION-setup.exe, built from the same files with NSIS
#    (windows/torvak.nsi) where makensis is found.
# Both are the same bytes from any build folder: fixed dates, files in a
# fixed order, no path of the build machine.

set(TORVAK_PACKAGE_NAME torvak-${PROJECT_VERSION})
set(TORVAK_PACKAGE_ROOT ${CMAKE_BINARY_DIR}/package)
set(TORVAK_PACKAGE_DIR ${TORVAK_PACKAGE_ROOT}/${TORVAK_PACKAGE_NAME})
set(TORVAK_ZIP ${CMAKE_BINARY_DIR}/${TORVAK_PACKAGE_NAME}-windows-x86_64.zip)
set(TORVAK_SETUP ${CMAKE_BINARY_DIR}/${TORVAK_PACKAGE_NAME}-setup.exe)

# Every file's date in the zip: SOURCE_DATE_EPOCH when the build sets it,
# else the first day of the project's year (UTC). Debian's zip packs the
# files with that date alone (-X: no Unix times, owners or groups), in the
# order given, with fixed modes.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TORVAK_PACKAGE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  set(TORVAK_PACKAGE_EPOCH 1767225600)  # 2026-01-01 00:00:00 UTC
endif()
find_program(TORVAK_ZIP_PROGRAM zip NO_CMAKE_FIND_ROOT_PATH)
find_program(TORVAK_TOUCH touch NO_CMAKE_FIND_ROOT_PATH)
if(NOT TORVAK_ZIP_PROGRAM)
  message(WARNING "zip not found (Debian: zip): windows-package cannot pack the Windows zip")
  add_custom_target(windows-package
    COMMAND ${CMAKE_COMMAND} -E echo "windows-package needs zip (Debian: zip)"
    COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()

# The licence notices of the MinGW-w64 runtime and of winpthreads, which are
# linked in statically: Debian's copyright file of the package that carries
# both (mingw-w64-x86-64-dev; the same text is in mingw-w64-common).
set(TORVAK_MINGW_NOTICES /usr/share/doc/mingw-w64-x86-64-dev/copyright CACHE FILEPATH
    "The licence notices of the MinGW-w64 runtime and winpthreads")
if(NOT EXISTS ${TORVAK_MINGW_NOTICES})
  message(FATAL_ERROR "no licence notices of the MinGW-w64 runtime at ${TORVAK_MINGW_NOTICES} (Debian: mingw-w64-x86-64-dev)")
endif()

# README.txt, its title underlined to its length.
string(LENGTH "Citadel Torvak ${PROJECT_VERSION} - a text adventure in a haunted castle" title_length)
string(REPEAT "=" ${title_length} TORVAK_README_RULE)
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows-readme.txt ${TORVAK_PACKAGE_ROOT}/README.txt.lf @ONLY)
# The text files, with CR LF line ends: name in the package, then source.
set(TORVAK_PACKAGE_TEXTS
  zelkdata.txt ${PROJECT_SOURCE_DIR}/data/zelkdata.txt
  README.txt ${TORVAK_PACKAGE_ROOT}/README.txt.lf
  LICENSE.txt ${PROJECT_SOURCE_DIR}/LICENSE
  LICENSE-MinGW-w64.txt ${TORVAK_MINGW_NOTICES})
set(TORVAK_PACKAGE_FILES ${TORVAK_PACKAGE_DIR}/torvak.exe)
set(TORVAK_ZIP_ENTRIES ${TORVAK_PACKAGE_NAME}/torvak.exe)
set(texts ${TORVAK_PACKAGE_TEXTS})
while(texts)
  list(POP_FRONT texts name source)
  add_custom_command(OUTPUT ${TORVAK_PACKAGE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${TORVAK_PACKAGE_DIR}/${name} -P ${PROJECT_SOURCE_DIR}/cmake/windows-crlf.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/windows-crlf.cmake
    VERBATIM)
  list(APPEND TORVAK_PACKAGE_FILES ${TORVAK_PACKAGE_DIR}/${name})
  list(APPEND TORVAK_ZIP_ENTRIES ${TORVAK_PACKAGE_NAME}/${name})
endwhile()
add_custom_command(OUTPUT ${TORVAK_PACKAGE_DIR}/torvak.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:torvak> ${TORVAK_PACKAGE_DIR}/torvak.exe
  DEPENDS torvak
  VERBATIM)

add_custom_command(OUTPUT ${TORVAK_ZIP}
  COMMAND ${CMAKE_COMMAND} -E remove -f ${TORVAK_ZIP}
  COMMAND chmod 0644 ${TORVAK_PACKAGE_FILES}
  COMMAND chmod 0755 ${TORVAK_PACKAGE_DIR}/torvak.exe
  COMMAND ${TORVAK_TOUCH} -d @${TORVAK_PACKAGE_EPOCH} ${TORVAK_PACKAGE_FILES}
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${TORVAK_ZIP_PROGRAM} -q -X -D ${TORVAK_ZIP} ${TORVAK_ZIP_ENTRIES}
  WORKING_DIRECTORY ${TORVAK_PACKAGE_ROOT}
  DEPENDS ${TORVAK_PACKAGE_FILES}
  COMMENT "Packing ${TORVAK_PACKAGE_NAME}-windows-x86_64.zip"
  VERBATIM)
set(TORVAK_PACKAGES ${TORVAK_ZIP})

find_program(TORVAK_MAKENSIS makensis NO_CMAKE_FIND_ROOT_PATH)
if(TORVAK_MAKENSIS)
  add_custom_command(OUTPUT ${TORVAK_SETUP}
    COMMAND ${TORVAK_MAKENSIS} -V2 -NOCD -DVERSION=${PROJECT_VERSION} -DVERSION_QUAD=${TORVAK_VERSION_QUAD}
            -DPACKAGE=${TORVAK_PACKAGE_DIR} -DICON=${PROJECT_SOURCE_DIR}/data/icons/torvak.ico
            "-DCOPYRIGHT=${TORVAK_COPYRIGHT}"
            -DOUTFILE=${TORVAK_SETUP} ${PROJECT_SOURCE_DIR}/windows/torvak.nsi
    DEPENDS ${TORVAK_PACKAGE_FILES} ${PROJECT_SOURCE_DIR}/windows/torvak.nsi
    COMMENT "Building ${TORVAK_PACKAGE_NAME}-setup.exe"
    VERBATIM)
  list(APPEND TORVAK_PACKAGES ${TORVAK_SETUP})
else()
  message(WARNING "makensis not found (Debian: nsis): windows-package makes the zip alone")
endif()

add_custom_target(windows-package DEPENDS ${TORVAK_PACKAGES})

# The packages tested under Wine (tests/windows/packages_under_wine.py): the
# zip's layout and line ends, and a silent install, a game and a silent
# uninstall.
find_program(TORVAK_PYTHON NAMES python3 NO_CMAKE_FIND_ROOT_PATH)
if(TORVAK_MAKENSIS AND TORVAK_PYTHON)
  add_custom_target(windows-package-test
    COMMAND ${TORVAK_PYTHON} ${PROJECT_SOURCE_DIR}/tests/windows/packages_under_wine.py
            ${TORVAK_ZIP} ${TORVAK_SETUP} ${PROJECT_SOURCE_DIR}
    DEPENDS windows-package
    VERBATIM)
endif()
