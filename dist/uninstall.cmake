# SPDX-License-Identifier: MIT
# make uninstall: DESTDIR=... cmake -DMANIFEST=build/install_manifest.txt -P dist/uninstall.cmake
# Removes every file and link the last `make install` put in place, as listed in the manifest
# (under the prefix; the same DESTDIR as the install's is put in front), then the game's own
# folders once they are empty. Folders it shares with other programs (bin/,
# share/applications/, the icon theme's) stay, as does anything else.
if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "uninstall: no ${MANIFEST}; nothing was installed from this build")
endif()
file(STRINGS "${MANIFEST}" installed)
set(own_folders)
foreach(path IN LISTS installed)
    set(path "$ENV{DESTDIR}${path}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
        message(STATUS "Removing ${path}")
        file(REMOVE "${path}")
    endif()
    get_filename_component(folder "${path}" DIRECTORY)
    get_filename_component(folder_name "${folder}" NAME)
    if(folder_name STREQUAL "kill-plovek-bug")
        list(APPEND own_folders "${folder}")
    endif()
endforeach()
list(REMOVE_DUPLICATES own_folders)
foreach(folder IN LISTS own_folders)
    file(GLOB left "${folder}/*" "${folder}/.*")
    if(IS_DIRECTORY "${folder}" AND NOT left)
        message(STATUS "Removing ${folder}/")
        file(REMOVE_RECURSE "${folder}")
    endif()
endforeach()
