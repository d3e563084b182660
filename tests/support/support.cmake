# What the tests, the transcript runner, the fuzz targets and the benchmarks
# share: the scripted console and the shipped world read from the source
# tree. Included by each of them; the library is made once.
if(NOT TARGET torvak_test_support)
  add_library(torvak_test_support STATIC
    ${PROJECT_SOURCE_DIR}/tests/support/scripted_console.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/shipped_world.cpp)
  target_include_directories(torvak_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(torvak_test_support PUBLIC torvak_game)
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/tests/support/shipped_world.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS TORVAK_SOURCE_DATADIR="${PROJECT_SOURCE_DIR}/data")
endif()
