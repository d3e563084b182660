# What NEWS.md gives the packages. NEWS.md holds one section a version,
# newest first:
#
#   ## 1.1.0 (2026-12-22)
#
#   What the version brings to players, in a paragraph or more.
#
#   - What the version brought, one item a point,
#     continued on lines indented by two spaces.
#
# The paragraphs are the release notes of the AppStream metainfo, which
# software centres show to players (`code` becomes <code>); the items are
# the changelogs of the Debian source package and of the RPM, for packagers
# and administrators.
#
# torvak_read_news(NEWS [MAINTAINER "Name <address>"] [REVISION N]) sets, in
# the caller's scope:
#   TORVAK_RELEASES         the metainfo's <release> elements
#   TORVAK_DEBIAN_CHANGELOG debian/changelog, every version as VERSION-N
#   TORVAK_RPM_CHANGELOG    the RPM recipe's %changelog, every version as VERSION-N
# The changelogs' entries are signed by the maintainer on the version's date.

# The English name of the weekday of a date (Sakamoto's method).
function(torvak_weekday year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# A line of NEWS.md in the metainfo's form: XML's characters escaped, code
# marked.
function(torvak_news_xml line out)
  string(REPLACE "&" "&amp;" xml "${line}")
  string(REPLACE "<" "&lt;" xml "${xml}")
  string(REPLACE ">" "&gt;" xml "${xml}")
  string(REGEX REPLACE "`([^`]*)`" "<code>\\1</code>" xml "${xml}")
  set(${out} "${xml}" PARENT_SCOPE)
endfunction()

# A line of the Debian changelog, which Debian's tools refuse (lintian's
# debian-changelog-line-too-long) past 80 columns: NEWS.md's item lines
# gain two there, so an item's line holds 78 at most. (A function: a
# macro's argument would be read again as CMake code, backslashes and all.)
function(torvak_news_changelog_line text)
  string(REGEX REPLACE "@(SEMICOLON|OPENBRACKET|CLOSEBRACKET)@" "." shown "${text}")
  string(LENGTH "${shown}" length)
  if(length GREATER 80)
    string(REPLACE "@SEMICOLON@" ";" said "${line}")
    string(REPLACE "@OPENBRACKET@" "[" said "${said}")
    string(REPLACE "@CLOSEBRACKET@" "]" said "${said}")
    message(FATAL_ERROR "${news}: version ${version}: a line of an item is longer than 78 columns, "
                        "too long for the Debian changelog: '${said}'")
  endif()
  set(debian_items "${debian_items}${text}\n" PARENT_SCOPE)
endfunction()

function(torvak_read_news news)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "MAINTAINER;REVISION" "")
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${news})
  endif()
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  file(READ ${news} text)
  # Semicolons would split CMake's lists, and brackets keep them from
  # splitting; both come back at the end.
  string(REPLACE ";" "@SEMICOLON@" text "${text}")
  string(REPLACE "[" "@OPENBRACKET@" text "${text}")
  string(REPLACE "]" "@CLOSEBRACKET@" text "${text}")
  # A last empty line ends the last paragraph.
  string(REPLACE "\n" ";" lines "${text}\n")

  set(releases "")
  set(debian "")
  set(rpm "")
  set(version "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
      if(NOT line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\((([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9]))\\)$")
        message(FATAL_ERROR "${news}: a version's heading is '## VERSION (YYYY-MM-DD)', not '${line}'")
      endif()
      if(NOT version STREQUAL "")
        torvak_end_news_version()
      endif()
      set(version ${CMAKE_MATCH_1})
      set(date ${CMAKE_MATCH_2})
      set(year ${CMAKE_MATCH_3})
      math(EXPR month "1${CMAKE_MATCH_4} - 100")
      math(EXPR day "1${CMAKE_MATCH_5} - 100")
      torvak_weekday(${year} ${month} ${day} weekday)
      math(EXPR index "${month} - 1")
      list(GET months ${index} month_name)
      set(padded_day ${CMAKE_MATCH_5})
      set(paragraphs "")
      set(paragraph "")
      set(items "")
      set(debian_items "")
      set(rpm_items "")
    elseif(line MATCHES "^- (.*)$")
      if(version STREQUAL "")
        message(FATAL_ERROR "${news}: an item before the first version's heading: '${line}'")
      endif()
      set(item_text "${CMAKE_MATCH_1}")
      torvak_end_news_paragraph()
      set(items ON)
      torvak_news_changelog_line("  * ${item_text}")
      string(REPLACE "%" "%%" escaped "${line}")
      string(APPEND rpm_items "${escaped}\n")
    elseif(line MATCHES "^  +(.*)$" AND items)
      torvak_news_changelog_line("    ${CMAKE_MATCH_1}")
      string(REPLACE "%" "%%" escaped "${line}")
      string(APPEND rpm_items "${escaped}\n")
    elseif(line STREQUAL "")
      torvak_end_news_paragraph()
    elseif(NOT version STREQUAL "")
      if(items)
        message(FATAL_ERROR "${news}: version ${version}: the paragraphs for players come before the items, not '${line}'")
      endif()
      torvak_news_xml("${line}" xml)
      if(NOT paragraph STREQUAL "")
        string(APPEND paragraph " ")
      endif()
      string(APPEND paragraph "${xml}")
    endif()
  endforeach()
  if(version STREQUAL "")
    message(FATAL_ERROR "${news}: no version's heading '## VERSION (YYYY-MM-DD)'")
  endif()
  torvak_end_news_version()

  foreach(part releases debian rpm)
    string(REGEX REPLACE "\n+$" "\n" ${part} "${${part}}")
    string(REPLACE "@OPENBRACKET@" "[" ${part} "${${part}}")
    string(REPLACE "@CLOSEBRACKET@" "]" ${part} "${${part}}")
    string(REPLACE "@SEMICOLON@" ";" ${part} "${${part}}")
  endforeach()
  string(REGEX REPLACE "\n$" "" releases "${releases}")
  set(TORVAK_RELEASES "${releases}" PARENT_SCOPE)
  set(TORVAK_DEBIAN_CHANGELOG "${debian}" PARENT_SCOPE)
  set(TORVAK_RPM_CHANGELOG "${rpm}" PARENT_SCOPE)
endfunction()

# The paragraph just read, and the version just read in each of the three
# forms (macros: they work on torvak_read_news's variables).
macro(torvak_end_news_paragraph)
  if(NOT paragraph STREQUAL "")
    string(APPEND paragraphs "        <p>${paragraph}</p>\n")
    set(paragraph "")
  endif()
endmacro()

macro(torvak_end_news_version)
  torvak_end_news_paragraph()
  if(paragraphs STREQUAL "")
    message(FATAL_ERROR "${news}: version ${version} has no paragraph for players before its items")
  endif()
  string(APPEND releases "    <release version=\"${version}\" date=\"${date}\">\n"
    "      <description>\n${paragraphs}      </description>\n    </release>\n")
  string(APPEND debian "torvak (${version}-${arg_REVISION}) unstable; urgency=medium\n\n${debian_items}\n"
    " -- ${arg_MAINTAINER}  ${weekday}, ${day} ${month_name} ${year} 00:00:00 +0000\n\n")
  string(APPEND rpm "* ${weekday} ${month_name} ${padded_day} ${year} ${arg_MAINTAINER} - ${version}-${arg_REVISION}\n"
    "${rpm_items}\n")
endmacro()
