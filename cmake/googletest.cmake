# GoogleTest for the tests: the installed one when find_package finds it
# (Debian: libgtest-dev), else one built here from its sources (Debian:
# googletest, in /usr/src/googletest), as Debian documents for that package.
# The Windows tests always build it from the sources: no Windows build of it
# is packaged. Sets TORVAK_GOOGLETEST to whether either was found; the targets
# are GTest::gtest and GTest::gtest_main both ways.
set(TORVAK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest's sources, built here when no installed GoogleTest is found")
set(TORVAK_GOOGLETEST ON)
if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
  find_package(GTest)
endif()
if(NOT GTest_FOUND)
  if(EXISTS ${TORVAK_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(STATUS "GoogleTest: built from ${TORVAK_GOOGLETEST_SOURCE}")
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    add_subdirectory(${TORVAK_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # GoogleTest's own sources are not held to this project's warning flags.
    foreach(target gtest gtest_main)
      target_compile_options(${target} PRIVATE -w)
    endforeach()
  else()
    set(TORVAK_GOOGLETEST OFF)
  endif()
endif()
