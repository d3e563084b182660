# torvak.exe as Windows programs come: its icon, an application manifest
# (UTF-8 code page, long paths, Windows 10 and 11), version information from
# the project's version, stripped, and the same bytes from any build folder
# (no time stamp in the PE header; the sources' paths are mapped already).
enable_language(RC)

# 1.1.0 as 1,1,0,0 for the resource and 1.1.0.0 for the manifest.
set(TORVAK_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
set(TORVAK_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
# The copyright line of LICENSE, which says it all once.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE TORVAK_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set(TORVAK_COPYRIGHT "${TORVAK_COPYRIGHT}; MIT licence")
set(TORVAK_ICON ${PROJECT_SOURCE_DIR}/data/icons/torvak.ico)
set(TORVAK_MANIFEST ${PROJECT_BINARY_DIR}/windows/torvak.manifest)
configure_file(${PROJECT_SOURCE_DIR}/windows/torvak.manifest ${TORVAK_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/windows/torvak.rc.in ${PROJECT_BINARY_DIR}/windows/torvak.rc @ONLY)
target_sources(torvak PRIVATE ${PROJECT_BINARY_DIR}/windows/torvak.rc)
set_property(SOURCE ${PROJECT_BINARY_DIR}/windows/torvak.rc APPEND PROPERTY OBJECT_DEPENDS
  ${TORVAK_ICON} ${TORVAK_MANIFEST})

target_link_options(torvak PRIVATE -s -Wl,--no-insert-timestamp)
