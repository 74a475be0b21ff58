# Installs the desktop entry with the launcher's full path in its Exec key. Run from the install
# script with SNOFF_DESKTOP_TEMPLATE, SNOFF_DESKTOP_NAME, SNOFF_DESKTOP_WORK_DIR,
# SNOFF_DESKTOP_LAUNCHER and SNOFF_DESKTOP_DESTINATION set.

# The Exec key's own quoting: a path with a reserved character goes in double quotes, inside
# which ", `, $ and \ are escaped; then the value's backslashes are escaped once more, and a
# literal % is doubled.
set(exec "${SNOFF_DESKTOP_LAUNCHER}")
if(exec MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")

# Written first into a folder of its own for each destination, so that two installs into
# different places at once do not share the file.
string(MD5 destination_key "$ENV{DESTDIR}${SNOFF_DESKTOP_DESTINATION}")
set(entry "${SNOFF_DESKTOP_WORK_DIR}/${destination_key}/${SNOFF_DESKTOP_NAME}")
file(READ "${SNOFF_DESKTOP_TEMPLATE}" text)
string(REPLACE "@SNOFF_EXEC@" "${exec}" text "${text}")
file(WRITE "${entry}" "${text}")
file(INSTALL DESTINATION "${SNOFF_DESKTOP_DESTINATION}" TYPE FILE FILES "${entry}")
