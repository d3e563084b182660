# The steps of the install that run at install time, with the prefix and
# DESTDIR of that install, included by the install script
# (cmake/install.cmake). TORVAK_INSTALL_FOLDERS lists every folder under the
# prefix that the install puts something in, and their parents ("." is the
# prefix itself).

# CMake makes each folder on the way to a file with the installer's umask:
# under umask 077 a player could reach none of the files. So the folders
# that are not there before the install are noted first, and given mode
# 0755 at the end; folders that were there already are left as they were.
function(torvak_note_new_folders)
  set(new "")
  foreach(folder IN LISTS TORVAK_INSTALL_FOLDERS)
    set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${folder}")
    if(NOT IS_DIRECTORY "${path}")
      list(APPEND new "${path}")
    endif()
  endforeach()
  set(TORVAK_NEW_FOLDERS "${new}" PARENT_SCOPE)
endfunction()

function(torvak_open_new_folders)
  foreach(path IN LISTS TORVAK_NEW_FOLDERS)
    if(IS_DIRECTORY "${path}")
      file(CHMOD "${path}" PERMISSIONS
        OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
endfunction()

# A manual page from the source tree, installed in mandir (relative to the
# prefix) with its FILES naming the shipped world where this install puts
# it. The page names it as an install of the usual layout that can be moved
# would have it, on two lines of its own:
#
#   .I ../share/torvak/zelkdata.txt
#   ...
#   .IR bin/ .
#
# the world relative to the program's folder, and that folder; the install
# writes there its own full paths (or, for TORVAK_RELOCATABLE, its own
# relative ones). A page without both lines stops the install.
function(torvak_install_manual page mandir)
  if(TORVAK_RELOCATABLE)
    set(world "${TORVAK_RELATIVE_DATADIR}/zelkdata.txt")
    set(program "${TORVAK_INSTALL_PROGRAMDIR}/")
  else()
    foreach(dir PROGRAMDIR WORLDDIR)
      set(full "${TORVAK_INSTALL_${dir}}")
      if(NOT IS_ABSOLUTE "${full}")
        set(full "${CMAKE_INSTALL_PREFIX}/${full}")
      endif()
      string(REGEX REPLACE "/+" "/" full "${full}")
      cmake_path(NORMAL_PATH full)
      string(REGEX REPLACE "(.)/$" "\\1" full_${dir} "${full}")
    endforeach()
    set(world "${full_WORLDDIR}/zelkdata.txt")
    set(program "${full_PROGRAMDIR}")
  endif()
  # The paths in roff: a backslash is \e, a hyphen \- (a minus, not a dash).
  foreach(name world program)
    string(REPLACE "\\" "\\e" ${name} "${${name}}")
    string(REPLACE "-" "\\-" ${name} "${${name}}")
  endforeach()
  file(READ "${page}" text)
  foreach(line ".I ../share/torvak/zelkdata.txt;.I ${world}" ".IR bin/ .;.IR ${program} .")
    list(GET line 0 written)
    list(GET line 1 form)
    string(FIND "${text}" "\n${written}\n" first)
    string(FIND "${text}" "\n${written}\n" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
      message(FATAL_ERROR "${page}: the line '${written}', where the install writes its own path, is not there once")
    endif()
    string(REPLACE "\n${written}\n" "\n${form}\n" text "${text}")
  endforeach()
  # Written straight to its place, mode 0644 whatever the umask, and listed
  # in the install's manifest as file(INSTALL) lists what it installs.
  get_filename_component(name "${page}" NAME)
  set(installed "${CMAKE_INSTALL_PREFIX}/${mandir}/${name}")
  message(STATUS "Installing: $ENV{DESTDIR}${installed}")
  file(WRITE "$ENV{DESTDIR}${installed}" "${text}")
  file(CHMOD "$ENV{DESTDIR}${installed}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${installed}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
