# What `make install` puts where, under the layout that the top
# CMakeLists.txt chose (TORVAK_GAMES_LAYOUT): the program and its world, the
# manual pages, the licence and the news, the desktop entry, the metainfo,
# the icon and the completions. Included once the program's target exists.

# Every folder that the install makes can be read by all, whatever the
# installer's umask (cmake/install-steps.cmake); the files are 0644 and the
# program 0755 by install()'s own defaults. The first step of the install
# notes the folders that are not there yet, the last opens them; between
# them torvak_install() installs and notes each destination.
install(CODE "include([[${PROJECT_BINARY_DIR}/install-layout.cmake]])
include([[${PROJECT_SOURCE_DIR}/cmake/install-steps.cmake]])
torvak_note_new_folders()")
set(TORVAK_INSTALL_FOLDERS .)
# The folder dest and those on the way to it.
function(torvak_note_install_folder dest)
  if(IS_ABSOLUTE "${dest}")
    return()
  endif()
  string(REPLACE "/" ";" steps "${dest}")
  set(folder .)
  set(folders ${TORVAK_INSTALL_FOLDERS})
  foreach(step IN LISTS steps)
    string(APPEND folder "/${step}")
    list(APPEND folders "${folder}")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(TORVAK_INSTALL_FOLDERS ${folders} PARENT_SCOPE)
endfunction()
# install() with the destination noted.
macro(torvak_install)
  install(${ARGV})
  cmake_parse_arguments(torvak_install "" DESTINATION "" ${ARGV})
  torvak_note_install_folder("${torvak_install_DESTINATION}")
endmacro()

if(NOT EMSCRIPTEN)
  torvak_install(TARGETS torvak RUNTIME DESTINATION ${TORVAK_INSTALL_PROGRAMDIR})
endif()
torvak_install(FILES data/zelkdata.txt DESTINATION ${TORVAK_INSTALL_WORLDDIR})

# The game's reverse-DNS id, the packager's to set.
set(TORVAK_APP_ID "org.torvak_adventure.torvak" CACHE STRING
  "The game's reverse-DNS id: the name of its desktop entry and its AppStream metainfo")

# The manual pages (the game's, and its world file's), written at install
# time so that their FILES name the shipped world where this install puts
# it: under the install's prefix, or relative to the program's folder for
# an install that is to be moved (cmake/install-steps.cmake).
option(TORVAK_RELOCATABLE "The manual pages name the shipped world relative to the program's folder, for an install that is to be moved" OFF)
install(CODE "torvak_install_manual([[${PROJECT_SOURCE_DIR}/doc/torvak.6]] [[${CMAKE_INSTALL_MANDIR}/man6]])
torvak_install_manual([[${PROJECT_SOURCE_DIR}/doc/zelkdata.5]] [[${CMAKE_INSTALL_MANDIR}/man5]])")
foreach(section 5 6)
  torvak_note_install_folder(${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# The licence and the news; a package's own tools install them their own way
# (TORVAK_INSTALL_DOCS=OFF).
option(TORVAK_INSTALL_DOCS "Install LICENSE and NEWS.md in share/doc/torvak/" ON)
if(TORVAK_INSTALL_DOCS)
  torvak_install(FILES LICENSE NEWS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# What desktops and shells look for: the desktop entry and the AppStream
# metainfo under the game's id, the icon in the hicolor theme, and the
# completions for bash and zsh (Debian's zsh reads its packages' functions
# from vendor-completions, any other install's from site-functions).
if(NOT WIN32 AND NOT EMSCRIPTEN)
  torvak_install(FILES packaging/torvak.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    RENAME ${TORVAK_APP_ID}.desktop)
  # The metainfo's release notes are NEWS.md's paragraphs for players.
  include(${PROJECT_SOURCE_DIR}/packaging/news.cmake)
  torvak_read_news(${PROJECT_SOURCE_DIR}/NEWS.md)
  configure_file(packaging/torvak.metainfo.xml.in ${PROJECT_BINARY_DIR}/${TORVAK_APP_ID}.metainfo.xml @ONLY)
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
  else()
    torvak_install(FILES packaging/_torvak DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
  endif()
endif()

install(CODE "torvak_open_new_folders()")
# What the install's steps know of the build.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/install-layout.cmake CONTENT [[
set(TORVAK_INSTALL_FOLDERS [=[@TORVAK_INSTALL_FOLDERS@]=])
set(TORVAK_INSTALL_PROGRAMDIR [=[@TORVAK_INSTALL_PROGRAMDIR@]=])
set(TORVAK_INSTALL_WORLDDIR [=[@TORVAK_INSTALL_WORLDDIR@]=])
set(TORVAK_RELATIVE_DATADIR [=[@TORVAK_RELATIVE_DATADIR@]=])
set(TORVAK_RELOCATABLE @TORVAK_RELOCATABLE@)
]] @ONLY)
