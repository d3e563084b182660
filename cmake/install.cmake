# What `make install` puts where, under the layout that the top
# CMakeLists.txt chose (TORVAK_GAMES_LAYOUT): the program and its world, the
# manual pages, the licence and the news, the desktop entry, the metainfo,
# the icon and the completions. Included once the program's target exists.

if(NOT EMSCRIPTEN)
  install(TARGETS torvak RUNTIME DESTINATION ${TORVAK_INSTALL_PROGRAMDIR})
endif()
install(FILES data/zelkdata.txt DESTINATION ${TORVAK_INSTALL_WORLDDIR})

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
  install(FILES ${PROJECT_BINARY_DIR}/torvak.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${PROJECT_BINARY_DIR}/zelkdata.5.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/torvak RENAME copyright)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES doc/torvak.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES doc/zelkdata.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
  install(FILES LICENSE NEWS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# What desktops and shells look for: the desktop entry and the AppStream
# metainfo under the game's id, the icon in the hicolor theme, and the
# completions for bash and zsh (Debian's zsh reads its packages' functions
# from vendor-completions, any other install's from site-functions).
if(NOT WIN32 AND NOT EMSCRIPTEN)
  install(FILES packaging/torvak.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    RENAME ${TORVAK_APP_ID}.desktop)
  install(FILES ${PROJECT_BINARY_DIR}/${TORVAK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 22 24 32 48 64 128 192 256 512)
    install(FILES data/icons/torvak-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME torvak.png)
  endforeach()
  install(FILES data/icons/torvak.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES packaging/torvak.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME torvak)
  if(TORVAK_GAMES_LAYOUT)
    install(FILES packaging/_torvak DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
    install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
      RENAME torvak)
  else()
    install(FILES packaging/_torvak DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
  endif()
endif()
