# The web build (emcmake): the game compiled to WebAssembly for a page with a
# terminal, and the page's folder, site/, with everything it needs: the page,
# its manifest and icons, the terminal's scripts, the game, and the service
# worker that keeps them all for playing offline.

set(TORVAK_WEB_MODULES "${PROJECT_SOURCE_DIR}/web/node_modules" CACHE PATH
  "Where npm ci put the page's packages (@xterm/xterm, @xterm/addon-fit)")
if(NOT EXISTS "${TORVAK_WEB_MODULES}/@xterm/xterm/lib/xterm.mjs")
  message(FATAL_ERROR "xterm.js is not in ${TORVAK_WEB_MODULES}: run `npm ci` in web/ (make web does)")
endif()

# Exceptions end the program (ProgramEnd), so they must be caught.
set(TORVAK_WEB_EXCEPTIONS -fexceptions -sDISABLE_EXCEPTION_CATCHING=0)
target_compile_options(torvak_game PRIVATE ${TORVAK_WEB_EXCEPTIONS})

set(world_source "${CMAKE_CURRENT_BINARY_DIR}/shipped_world.cpp")
add_custom_command(OUTPUT ${world_source}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/data/zelkdata.txt -DOUTPUT=${world_source}
          -P ${PROJECT_SOURCE_DIR}/web/embed_world.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/data/zelkdata.txt ${PROJECT_SOURCE_DIR}/web/embed_world.cmake
  COMMENT "Building the shipped world into the game")

# The program (its entry is src/program/main_web.cpp) is torvak.js and
# torvak.wasm.
target_sources(torvak PRIVATE ${world_source})
set_target_properties(torvak PROPERTIES SUFFIX .js)
target_compile_options(torvak PRIVATE ${TORVAK_WEB_EXCEPTIONS})
target_link_options(torvak PRIVATE
  ${TORVAK_WEB_EXCEPTIONS}
  # Pauses, key waits, line reads and the storage's writes wait on the
  # browser's event loop.
  -sASYNCIFY=1
  "-sASYNCIFY_IMPORTS=['torvak_page_await_typed','torvak_page_storage_get','torvak_page_storage_set','torvak_page_storage_remove','torvak_page_storage_keys']"
  # A fresh game is a fresh instance, made without reloading the page.
  # An ES module of its own, which the page's game.js imports.
  -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createTorvak
  # A long kept game played back takes more than the first 16 MB.
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sFILESYSTEM=0)

set(site "${CMAKE_CURRENT_BINARY_DIR}/site")
# The page and its script's modules (web/*.js: each is one concern of the
# page, page.js puts them together; char_widths.js is a plain script that
# tools/char_widths.py writes), its manifest and icons.
set(site_files
  ${PROJECT_SOURCE_DIR}/web/index.html
  ${PROJECT_SOURCE_DIR}/web/char_widths.js
  ${PROJECT_SOURCE_DIR}/web/controls.js
  ${PROJECT_SOURCE_DIR}/web/game.js
  ${PROJECT_SOURCE_DIR}/web/generation.js
  ${PROJECT_SOURCE_DIR}/web/keeping.js
  ${PROJECT_SOURCE_DIR}/web/keyboard.js
  ${PROJECT_SOURCE_DIR}/web/names.js
  ${PROJECT_SOURCE_DIR}/web/page.js
  ${PROJECT_SOURCE_DIR}/web/places.js
  ${PROJECT_SOURCE_DIR}/web/screen.js
  ${PROJECT_SOURCE_DIR}/web/settings.js
  ${PROJECT_SOURCE_DIR}/web/stores.js
  ${PROJECT_SOURCE_DIR}/web/typing.js
  ${PROJECT_SOURCE_DIR}/web/updates.js
  ${PROJECT_SOURCE_DIR}/web/widths.js
  ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest
  ${PROJECT_SOURCE_DIR}/data/icons/torvak.svg
  ${PROJECT_SOURCE_DIR}/data/icons/torvak-192.png
  ${PROJECT_SOURCE_DIR}/data/icons/torvak-512.png
  ${TORVAK_WEB_MODULES}/@xterm/xterm/css/xterm.css)
# xterm.js and its fit addon as ES modules (their .mjs builds), under the
# names .js, which every static server gives a script's type.
set(xterm_modules
  ${TORVAK_WEB_MODULES}/@xterm/xterm/lib/xterm.mjs
  ${TORVAK_WEB_MODULES}/@xterm/addon-fit/lib/addon-fit.mjs)
add_custom_target(torvak_site ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${site}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${CMAKE_COMMAND} -E copy ${site_files} $<TARGET_FILE:torvak>
          $<TARGET_FILE_DIR:torvak>/torvak.wasm ${site}
  COMMAND ${CMAKE_COMMAND} -E copy ${TORVAK_WEB_MODULES}/@xterm/xterm/lib/xterm.mjs ${site}/xterm.js
  COMMAND ${CMAKE_COMMAND} -E copy ${TORVAK_WEB_MODULES}/@xterm/addon-fit/lib/addon-fit.mjs ${site}/addon-fit.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DINPUT=${PROJECT_SOURCE_DIR}/web/sw.js.in -DOUTPUT=${site}/sw.js
          -P ${PROJECT_SOURCE_DIR}/web/worker.cmake
  DEPENDS torvak ${site_files} ${xterm_modules} ${PROJECT_SOURCE_DIR}/web/sw.js.in ${PROJECT_SOURCE_DIR}/web/worker.cmake
  COMMENT "Gathering the page in ${site}")
