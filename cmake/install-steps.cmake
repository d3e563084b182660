# The steps of the install that run at install time, with the prefix and
# DESTDIR of that install, included by the install script
# (cmake/install.cmake). TORVAK_INSTALL_FOLDERS lists every folder under the
# prefix that the install puts something in, and their parents ("" is the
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
