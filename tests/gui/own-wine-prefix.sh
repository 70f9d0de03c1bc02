#!/bin/sh
# Runs a Windows program that opens windows under Wine, in a Wine prefix of its own made for
# this run and removed afterwards. Wine's desktop takes its display from the first program of a
# prefix that needs one: in a prefix shared with programs started without a display (the other
# tests), a window program could not open its windows.
#   own-wine-prefix.sh WINE-RUN PROGRAM ARGS...
# Run it under an X server (with-xvfb.sh).
set -u
temp=$(mktemp -d)
WINEPREFIX="$temp/wine"
export WINEPREFIX
"$@"
status=$?
"$(command -v wineserver || echo /usr/lib/wine/wineserver)" -k 2>/dev/null
rm -rf "$temp"
exit $status
