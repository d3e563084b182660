# The metainfo's releases and the Debian changelog written from a NEWS.md
# that holds XML's special characters, CMake's list separators, a
# continued item and a leap day; and a heading of another form refused.
# Run as: cmake -DSOURCE=<tree> -DOUT=<folder> -P news_test.cmake
include(${SOURCE}/packaging/news.cmake)
set(here ${SOURCE}/tests/packaging)

if(CASE STREQUAL "bad-heading")
  file(WRITE ${OUT}/bad-NEWS.md "# torvak news\n\n## 1.0\n\n- An item.\n")
  torvak_write_news(${OUT}/bad-NEWS.md ${here}/template.xml.in ${OUT}/bad.xml ${OUT}/bad.changelog "Someone <someone@example.org>")
  message(FATAL_ERROR "a heading without its date was taken")
endif()

torvak_write_news(${here}/NEWS.md ${here}/template.xml.in ${OUT}/news.metainfo.xml ${OUT}/news.changelog
  "Someone <someone@example.org>")
foreach(pair "news.metainfo.xml;expected.metainfo.xml" "news.changelog;expected.changelog")
  list(GET pair 0 written)
  list(GET pair 1 expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${written} ${here}/${expected} RESULT_VARIABLE differs)
  if(differs)
    file(READ ${OUT}/${written} text)
    message(FATAL_ERROR "${written} is not ${expected}:\n${text}")
  endif()
endforeach()
