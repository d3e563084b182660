# Packages (`make package`): a Debian package from a build with the games
# layout, a .tar.gz and an RPM from one without. CPack packs what
# cmake/install.cmake installs, so this comes after it, which also names
# the maintainer (TORVAK_PACKAGE_MAINTAINER).
set(CPACK_PACKAGE_NAME torvak)
set(CPACK_PACKAGE_VENDOR "the torvak developers")
set(CPACK_PACKAGE_CONTACT "${TORVAK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text adventure in a haunted castle")
# One line of the package's description to each line here, as Debian wants
# them: under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "A single-player text adventure for the console. You wake in a wood
outside a haunted castle of 44 rooms, climb down into it and try to find
your way out again. With two-word commands you explore, carry up to five
objects, fight monsters by pitting two of your six attributes against
theirs, unlock doors, open chests, read a scroll, drink a potion and bribe
the dwarf who bars the way out.
.
The castle comes from a plain-text world file: play on one of your own,
check it for faults and draw its map with Graphviz.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
if(TORVAK_GAMES_LAYOUT)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
elseif(UNIX AND NOT APPLE AND NOT EMSCRIPTEN)
  set(CPACK_GENERATOR TGZ RPM)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Amusements/Games")
set(CPACK_RPM_PACKAGE_SUMMARY "Text adventure in a haunted castle")
# An empty line between the paragraphs where Debian has a dot.
string(REPLACE "\n.\n" "\n\n" CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# The folders that other packages own are not the RPM's.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/man /usr/share/man/man5 /usr/share/man/man6 /usr/share/applications /usr/share/metainfo /usr/share/icons
  /usr/share/icons/hicolor /usr/share/bash-completion /usr/share/bash-completion/completions /usr/share/zsh
  /usr/share/zsh/site-functions)
foreach(size 16 22 24 32 48 64 128 192 256 512)
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/icons/hicolor/${size}x${size} /usr/share/icons/hicolor/${size}x${size}/apps)
endforeach()
list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/icons/hicolor/scalable /usr/share/icons/hicolor/scalable/apps)

# The same sources give the same packages: every time in them is the last
# commit's (SOURCE_DATE_EPOCH, unless the builder sets it), and the RPM names
# no build machine. A source tree from `make dist` has the time written into
# packaging/source-date-epoch by git archive.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TORVAK_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE TORVAK_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_failed)
  if(git_failed OR NOT TORVAK_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/source-date-epoch TORVAK_SOURCE_DATE_EPOCH LIMIT_COUNT 1)
  endif()
endif()
if(NOT TORVAK_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(WARNING "No time of the sources was found (SOURCE_DATE_EPOCH, git, packaging/source-date-epoch): the packages hold the build's time")
  set(TORVAK_SOURCE_DATE_EPOCH "")
endif()
configure_file(packaging/cpack-options.cmake.in ${PROJECT_BINARY_DIR}/cpack-options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-options.cmake)

# The source package (cpack --config CPackSourceConfig.cmake): the tree
# without git's files and without any build, nor the web page's npm packages.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME torvak-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git$" "/\\\\.git/" "/build[^/]*/" "/node_modules/" "/torvak-[^/]*\\\\.tar\\\\.gz$")
include(CPack)
