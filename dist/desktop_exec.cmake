# SPDX-License-Identifier: MIT
# desktop_exec(VAR PATH): PATH as the program of a desktop entry's Exec key. Plain paths stand
# as they are; others are quoted, with the characters the desktop entry format reserves inside
# quotes escaped (a backslash doubled once for the quoting and once for the string value), and
# a percent sign doubled, since Exec reads %f and the like as field codes.
function(desktop_exec var path)
    if(NOT path MATCHES "[^A-Za-z0-9/._+-]")
        set(${var} "${path}" PARENT_SCOPE)
        return()
    endif()
    string(REPLACE "\\" "\\\\\\\\" quoted "${path}")
    string(REPLACE "\"" "\\\\\"" quoted "${quoted}")
    string(REPLACE "`" "\\\\`" quoted "${quoted}")
    string(REPLACE "$" "\\\\$" quoted "${quoted}")
    string(REPLACE "%" "%%" quoted "${quoted}")
    set(${var} "\"${quoted}\"" PARENT_SCOPE)
endfunction()
