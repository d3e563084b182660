# The metainfo's releases and the two changelogs written from a NEWS.md that
# holds XML's special characters, CMake's list separators, a percent sign,
# paragraphs over two lines, a continued item and a leap day; and each fault
# of a NEWS.md refused with its message.
# Run as: cmake -DSOURCE=<tree> -DOUT=<folder> -P news_test.cmake
include(${SOURCE}/packaging/news.cmake)
set(here ${SOURCE}/tests/packaging)

# The faults: a NEWS.md, then the message that refuses it.
set(faults
  bad-heading "## 1.0\n\nFor players.\n\n- An item.\n" "not '## 1.0'"
  no-paragraph "## 1.0.0 (2024-01-01)\n\n- An item.\n" "version 1.0.0 has no paragraph for players"
  paragraph-after-items "## 1.0.0 (2024-01-01)\n\nFor players.\n\n- An item.\n\nMore.\n" "come before the items, not 'More.'"
  item-before-heading "- An item.\n\n## 1.0.0 (2024-01-01)\n\nFor players.\n" "an item before the first version's heading"
  no-heading "# torvak news\n" "no version's heading"
  long-item-line "## 1.0.0 (2024-01-01)\n\nFor players.\n\n- An item\n  with this line of seventy-nine columns, one more than a changelog line holds.\n"
    "a line of an item is longer than 78 columns")
if(DEFINED CASE)
  # One fault, read in a cmake of its own below.
  while(faults)
    list(POP_FRONT faults name news expected)
    if(name STREQUAL CASE)
      file(WRITE ${OUT}/${CASE}-NEWS.md "# torvak news\n\n${news}")
      torvak_read_news(${OUT}/${CASE}-NEWS.md MAINTAINER "Someone <someone@example.org>" REVISION 1)
      return()
    endif()
  endwhile()
  message(FATAL_ERROR "no fault named ${CASE}")
endif()
while(faults)
  list(POP_FRONT faults name news expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DOUT=${OUT} -DCASE=${name} -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  # CMake wraps its messages: the words are compared, not the line breaks.
  string(REGEX REPLACE "[ \n]+" " " out "${out}")
  string(FIND "${out}" "${expected}" at)
  if(NOT failed OR at EQUAL -1)
    message(FATAL_ERROR "${name}: the faulty NEWS.md was not refused with \"${expected}\":\n${out}")
  endif()
endwhile()

torvak_read_news(${here}/NEWS.md MAINTAINER "Someone <someone@example.org>" REVISION 3)
configure_file(${here}/template.xml.in ${OUT}/news.metainfo.xml @ONLY)
file(WRITE ${OUT}/news.changelog "${TORVAK_DEBIAN_CHANGELOG}")
file(WRITE ${OUT}/news.rpm-changelog "${TORVAK_RPM_CHANGELOG}")
foreach(pair "news.metainfo.xml;expected.metainfo.xml" "news.changelog;expected.changelog"
             "news.rpm-changelog;expected.rpm-changelog")
  list(GET pair 0 written)
  list(GET pair 1 expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${written} ${here}/${expected} RESULT_VARIABLE differs)
  if(differs)
    file(READ ${OUT}/${written} text)
    message(FATAL_ERROR "${written} is not ${expected}:\n${text}")
  endif()
endforeach()
