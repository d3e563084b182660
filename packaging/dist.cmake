# What `make dist` writes into the source tarball besides the tracked
# files, from the tracked files themselves: debian/changelog (for
# packaging/debian/) and torvak.spec, both with the version and the changelog
# from NEWS.md, signed by the maintainer of packaging/debian/control; the
# RPM recipe's summary and description are the control file's too.
# Run as: cmake -DSOURCE=<tree> -DOUT=<folder> -P dist.cmake

# The packages' revision of this version, the same for Debian and the RPM.
set(revision 1)

include(${SOURCE}/packaging/news.cmake)
file(STRINGS ${SOURCE}/CMakeLists.txt project REGEX "^project\\(torvak VERSION [0-9.]+ ")
string(REGEX REPLACE ".* VERSION ([0-9.]+) .*" "\\1" version "${project}")

# The control file's maintainer, summary and description.
file(STRINGS ${SOURCE}/packaging/debian/control control)
set(maintainer "")
set(summary "")
set(description "")
set(in_description OFF)
foreach(line IN LISTS control)
  if(line MATCHES "^Maintainer: (.*)$")
    set(maintainer "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Description: (.*)$")
    set(summary "${CMAKE_MATCH_1}")
    set(in_description ON)
  elseif(in_description AND line MATCHES "^ (.*)$")
    # A line of a single dot is an empty line between paragraphs.
    if(CMAKE_MATCH_1 STREQUAL ".")
      string(APPEND description "\n")
    else()
      string(APPEND description "${CMAKE_MATCH_1}\n")
    endif()
  else()
    set(in_description OFF)
  endif()
endforeach()
if(maintainer STREQUAL "" OR summary STREQUAL "" OR description STREQUAL "")
  message(FATAL_ERROR "${SOURCE}/packaging/debian/control: no Maintainer or no Description")
endif()
# RPM's summaries begin with a capital.
string(SUBSTRING "${summary}" 0 1 first)
string(TOUPPER "${first}" first)
string(SUBSTRING "${summary}" 1 -1 rest)
set(SUMMARY "${first}${rest}")
string(REGEX REPLACE "\n$" "" DESCRIPTION "${description}")
# An RPM recipe takes a percent sign as a macro's.
string(REPLACE "%" "%%" SUMMARY "${SUMMARY}")
string(REPLACE "%" "%%" DESCRIPTION "${DESCRIPTION}")

torvak_read_news(${SOURCE}/NEWS.md MAINTAINER "${maintainer}" REVISION ${revision})
file(WRITE ${OUT}/changelog "${TORVAK_DEBIAN_CHANGELOG}")
set(VERSION ${version})
set(REVISION ${revision})
string(REPLACE "%" "%%" PACKAGER "${maintainer}")
string(REGEX REPLACE "\n$" "" CHANGELOG "${TORVAK_RPM_CHANGELOG}")
configure_file(${SOURCE}/packaging/torvak.spec.in ${OUT}/torvak.spec @ONLY)
