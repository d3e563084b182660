# What `make install` puts where, under the layout that the top
# CMakeLists.txt chose (TORVAK_GAMES_LAYOUT): the program and its world, the
# manual pages, the licence and the news, the desktop entry, the metainfo,
# the icon and the completions. Included once the program's target exists.

# Every folder that the install makes can be read by all, whatever the
# installer's umask (cmake/install-steps.cmake); the files are 0644 and the
# program 0755 by install()'s own defaults. The first step of the install
# notes the folders that are not there yet, the last opens them; between
# them torvak_install() installs and notes each destination.
install(CODE "include([[${PROJECT_BINARY_DIR}/install-folders.cmake]])
include([[${PROJECT_SOURCE_DIR}/cmake/install-steps.cmake]])
torvak_note_new_folders()")
set(TORVAK_INSTALL_FOLDERS .)
function(torvak_install)
  install(${ARGV})
  cmake_parse_arguments(PARSE_ARGV 0 torvak_install "" DESTINATION "")
  if(IS_ABSOLUTE "${torvak_install_DESTINATION}")
    return()
  endif()
  string(REPLACE "/" ";" steps "${torvak_install_DESTINATION}")
  set(folder .)
  set(folders ${TORVAK_INSTALL_FOLDERS})
  foreach(step IN LISTS steps)
    string(APPEND folder "/${step}")
    list(APPEND folders "${folder}")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(TORVAK_INSTALL_FOLDERS ${folders} PARENT_SCOPE)
endfunction()

if(NOT EMSCRIPTEN)
  torvak_install(TARGETS torvak RUNTIME DESTINATION ${TORVAK_INSTALL_PROGRAMDIR})
endif()
torvak_install(FILES data/zelkdata.txt DESTINATION ${TORVAK_INSTALL_WORLDDIR})

# The game's reverse-DNS id, and the packages' maintainer: the packager's to
# set; the default names the developers at an address that says it is none.
set(TORVAK_APP_ID "org.torvak_adventure.torvak" CACHE STRING
  "The game's reverse-DNS id: the name of its desktop entry and its AppStream metainfo")
set(TORVAK_PACKAGE_MAINTAINER "the torvak developers <torvak@users.invalid>" CACHE STRING
  "The packages' maintainer, as Name <address>")

# The manual pages (the game's, and its world file's), the licence and the
# news. Debian wants the manuals compressed, the licence as the package's
# copyright file and the news as a changelog of its own form (written from
# NEWS.md, with the metainfo).
include(${PROJECT_SOURCE_DIR}/packaging/news.cmake)
torvak_write_news(${PROJECT_SOURCE_DIR}/NEWS.md ${PROJECT_SOURCE_DIR}/packaging/torvak.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/${TORVAK_APP_ID}.metainfo.xml ${PROJECT_BINARY_DIR}/changelog "${TORVAK_PACKAGE_MAINTAINER}")
if(TORVAK_GAMES_LAYOUT)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/torvak.6.gz
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/doc/torvak.6 > ${PROJECT_BINARY_DIR}/torvak.6.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/torvak.6 VERBATIM)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/zelkdata.5.gz
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/doc/zelkdata.5 > ${PROJECT_BINARY_DIR}/zelkdata.5.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/zelkdata.5 VERBATIM)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
    COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
    DEPENDS ${PROJECT_BINARY_DIR}/changelog VERBATIM)
  add_custom_target(torvak_manual ALL
    DEPENDS ${PROJECT_BINARY_DIR}/torvak.6.gz ${PROJECT_BINARY_DIR}/zelkdata.5.gz ${PROJECT_BINARY_DIR}/changelog.gz)
  torvak_install(FILES ${PROJECT_BINARY_DIR}/torvak.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  torvak_install(FILES ${PROJECT_BINARY_DIR}/zelkdata.5.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
  torvak_install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/torvak RENAME copyright)
  torvak_install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  torvak_install(FILES doc/torvak.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  torvak_install(FILES doc/zelkdata.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
  torvak_install(FILES LICENSE NEWS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# What desktops and shells look for: the desktop entry and the AppStream
# metainfo under the game's id, the icon in the hicolor theme, and the
# completions for bash and zsh (Debian's zsh reads its packages' functions
# from vendor-completions, any other install's from site-functions).
if(NOT WIN32 AND NOT EMSCRIPTEN)
  torvak_install(FILES packaging/torvak.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    RENAME ${TORVAK_APP_ID}.desktop)
  torvak_install(FILES ${PROJECT_BINARY_DIR}/${TORVAK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 22 24 32 48 64 128 192 256 512)
    torvak_install(FILES data/icons/torvak-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME torvak.png)
  endforeach()
  torvak_install(FILES data/icons/torvak.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  torvak_install(FILES packaging/torvak.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME torvak)
  if(TORVAK_GAMES_LAYOUT)
    torvak_install(FILES packaging/_torvak DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
    torvak_install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
      RENAME torvak)
  else()
    torvak_install(FILES packaging/_torvak DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
  endif()
endif()

install(CODE "torvak_open_new_folders()")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/install-folders.cmake
  CONTENT "set(TORVAK_INSTALL_FOLDERS [[@TORVAK_INSTALL_FOLDERS@]])\n" @ONLY)
