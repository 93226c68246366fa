# Installs the desktop entry ZAMROSA_ENTRY from ZAMROSA_ENTRY_TEMPLATE for
# the command ZAMROSA_BIN and the icon ZAMROSA_ICON, both full paths. Run at
# install time, when the prefix is known.
#
# The command goes in double quotes, so that a prefix with spaces works;
# inside them `"`, `` ` ``, `$` and `\` are escaped with a backslash and `%`
# is doubled. The entry's own string escapes then double every backslash.
set(exec "${ZAMROSA_BIN}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(ZAMROSA_DESKTOP_EXEC "\"${exec}\"")
string(REPLACE "\\" "\\\\" ZAMROSA_DESKTOP_EXEC "${ZAMROSA_DESKTOP_EXEC}")
set(ZAMROSA_DESKTOP_ICON "${ZAMROSA_ICON}")
string(REPLACE "\\" "\\\\" ZAMROSA_DESKTOP_ICON "${ZAMROSA_DESKTOP_ICON}")
message(STATUS "Installing: ${ZAMROSA_ENTRY}")
configure_file("${ZAMROSA_ENTRY_TEMPLATE}" "${ZAMROSA_ENTRY}" @ONLY)
# Listed in install_manifest.txt with the files installed the usual way.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${ZAMROSA_ENTRY}")
