# The Windows packages for players (target windows-package):
#  - citadel-VERSION-windows-x86_64.zip, one folder citadel-VERSION holding
#    citadel.exe, zelkdata.txt, README.txt, LICENSE.txt and the licence
#    notices of what MinGW-w64 links into citadel.exe (its runtime and
#    winpthreads), every text file with CR LF line ends;
#  - citadel-VERSION-setup.exe, built from the same files with NSIS
#    (windows/citadel.nsi) where makensis is found.
# Both are the same bytes from any build folder: fixed dates, files in a
# fixed order, no path of the build machine.

set(CITADEL_PACKAGE_NAME citadel-${PROJECT_VERSION})
set(CITADEL_PACKAGE_ROOT ${CMAKE_BINARY_DIR}/package)
set(CITADEL_PACKAGE_DIR ${CITADEL_PACKAGE_ROOT}/${CITADEL_PACKAGE_NAME})
set(CITADEL_ZIP ${CMAKE_BINARY_DIR}/${CITADEL_PACKAGE_NAME}-windows-x86_64.zip)
set(CITADEL_SETUP ${CMAKE_BINARY_DIR}/${CITADEL_PACKAGE_NAME}-setup.exe)

# Every file's date in the zip: SOURCE_DATE_EPOCH when the build sets it,
# else the first day of the project's year (UTC). Debian's zip packs the
# files with that date alone (-X: no Unix times, owners or groups), in the
# order given, with fixed modes.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(CITADEL_PACKAGE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  set(CITADEL_PACKAGE_EPOCH 1767225600)  # 2026-01-01 00:00:00 UTC
endif()
find_program(CITADEL_ZIP_PROGRAM zip NO_CMAKE_FIND_ROOT_PATH)
find_program(CITADEL_TOUCH touch NO_CMAKE_FIND_ROOT_PATH)
if(NOT CITADEL_ZIP_PROGRAM)
  message(WARNING "zip not found (Debian: zip): windows-package cannot pack the Windows zip")
  add_custom_target(windows-package
    COMMAND ${CMAKE_COMMAND} -E echo "windows-package needs zip (Debian: zip)"
    COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()

# The licence notices of the MinGW-w64 runtime and of winpthreads, which are
# linked in statically: Debian's copyright file of the package that carries
# both (mingw-w64-x86-64-dev; the same text is in mingw-w64-common).
set(CITADEL_MINGW_NOTICES /usr/share/doc/mingw-w64-x86-64-dev/copyright CACHE FILEPATH
    "The licence notices of the MinGW-w64 runtime and winpthreads")
if(NOT EXISTS ${CITADEL_MINGW_NOTICES})
  message(FATAL_ERROR "no licence notices of the MinGW-w64 runtime at ${CITADEL_MINGW_NOTICES} (Debian: mingw-w64-x86-64-dev)")
endif()

# README.txt, its title underlined to its length.
string(LENGTH "CITADEL ${PROJECT_VERSION} - a text adventure in a haunted castle" title_length)
string(REPEAT "=" ${title_length} CITADEL_README_RULE)
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows-readme.txt ${CITADEL_PACKAGE_ROOT}/README.txt.lf @ONLY)
# The text files, with CR LF line ends: name in the package, then source.
set(CITADEL_PACKAGE_TEXTS
  zelkdata.txt ${PROJECT_SOURCE_DIR}/data/zelkdata.txt
  README.txt ${CITADEL_PACKAGE_ROOT}/README.txt.lf
  LICENSE.txt ${PROJECT_SOURCE_DIR}/LICENSE
  LICENSE-MinGW-w64.txt ${CITADEL_MINGW_NOTICES})
set(CITADEL_PACKAGE_FILES ${CITADEL_PACKAGE_DIR}/citadel.exe)
set(CITADEL_ZIP_ENTRIES ${CITADEL_PACKAGE_NAME}/citadel.exe)
set(texts ${CITADEL_PACKAGE_TEXTS})
while(texts)
  list(POP_FRONT texts name source)
  add_custom_command(OUTPUT ${CITADEL_PACKAGE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${CITADEL_PACKAGE_DIR}/${name} -P ${PROJECT_SOURCE_DIR}/cmake/windows-crlf.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/windows-crlf.cmake
    VERBATIM)
  list(APPEND CITADEL_PACKAGE_FILES ${CITADEL_PACKAGE_DIR}/${name})
  list(APPEND CITADEL_ZIP_ENTRIES ${CITADEL_PACKAGE_NAME}/${name})
endwhile()
add_custom_command(OUTPUT ${CITADEL_PACKAGE_DIR}/citadel.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:citadel> ${CITADEL_PACKAGE_DIR}/citadel.exe
  DEPENDS citadel
  VERBATIM)

add_custom_command(OUTPUT ${CITADEL_ZIP}
  COMMAND ${CMAKE_COMMAND} -E remove -f ${CITADEL_ZIP}
  COMMAND chmod 0644 ${CITADEL_PACKAGE_FILES}
  COMMAND chmod 0755 ${CITADEL_PACKAGE_DIR}/citadel.exe
  COMMAND ${CITADEL_TOUCH} -d @${CITADEL_PACKAGE_EPOCH} ${CITADEL_PACKAGE_FILES}
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${CITADEL_ZIP_PROGRAM} -q -X -D ${CITADEL_ZIP} ${CITADEL_ZIP_ENTRIES}
  WORKING_DIRECTORY ${CITADEL_PACKAGE_ROOT}
  DEPENDS ${CITADEL_PACKAGE_FILES}
  COMMENT "Packing ${CITADEL_PACKAGE_NAME}-windows-x86_64.zip"
  VERBATIM)
set(CITADEL_PACKAGES ${CITADEL_ZIP})

find_program(CITADEL_MAKENSIS makensis NO_CMAKE_FIND_ROOT_PATH)
if(CITADEL_MAKENSIS)
  add_custom_command(OUTPUT ${CITADEL_SETUP}
    COMMAND ${CITADEL_MAKENSIS} -V2 -NOCD -DVERSION=${PROJECT_VERSION} -DVERSION_QUAD=${CITADEL_VERSION_QUAD}
            -DPACKAGE=${CITADEL_PACKAGE_DIR} -DICON=${PROJECT_SOURCE_DIR}/data/icons/citadel.ico
            "-DCOPYRIGHT=${CITADEL_COPYRIGHT}"
            -DOUTFILE=${CITADEL_SETUP} ${PROJECT_SOURCE_DIR}/windows/citadel.nsi
    DEPENDS ${CITADEL_PACKAGE_FILES} ${PROJECT_SOURCE_DIR}/windows/citadel.nsi
    COMMENT "Building ${CITADEL_PACKAGE_NAME}-setup.exe"
    VERBATIM)
  list(APPEND CITADEL_PACKAGES ${CITADEL_SETUP})
else()
  message(WARNING "makensis not found (Debian: nsis): windows-package makes the zip alone")
endif()

add_custom_target(windows-package DEPENDS ${CITADEL_PACKAGES})

# The packages tested under Wine (tests/windows/packages_under_wine.py): the
# zip's layout and line ends, and a silent install, a game and a silent
# uninstall.
find_program(CITADEL_PYTHON NAMES python3 NO_CMAKE_FIND_ROOT_PATH)
if(CITADEL_MAKENSIS AND CITADEL_PYTHON)
  add_custom_target(windows-package-test
    COMMAND ${CITADEL_PYTHON} ${PROJECT_SOURCE_DIR}/tests/windows/packages_under_wine.py
            ${CITADEL_ZIP} ${CITADEL_SETUP} ${PROJECT_SOURCE_DIR}
    DEPENDS windows-package
    VERBATIM)
endif()
