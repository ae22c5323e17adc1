#!/usr/bin/env bash
# Runs a Windows console program under Wine in the build tree's own Wine prefix, creating the
# prefix on first use. Nothing is written into the user's home folder or Wine prefix.
#
#   run-under-wine.sh <wine loader> <prefix folder> <program.exe> [arguments...]
#   run-under-wine.sh <wine loader> <prefix folder> --init
set -euo pipefail

wine=$1
export WINEPREFIX=$2
shift 2

export HOME="$WINEPREFIX-home"
export WINEDEBUG=-all
# No Mono or Gecko installer, no desktop menu entries: the first start asks nothing.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Console programs only: no window may appear, whatever display the tests run under.
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
# None of the machine's own fonts: as on a Windows machine, a typeface that is not Windows' own
# is there only when the program registers it. (Wine keeps its font list in the prefix, so the
# prefix must be made under the same setting.)
export FONTCONFIG_FILE="$HOME/fonts.conf"
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' > "$FONTCONFIG_FILE"

wineserver="$(dirname "$wine")/wineserver"
[ -x "$wineserver" ] || wineserver=wineserver

if [ "$1" = "--init" ]; then
    "$wine" wineboot --init >/dev/null 2>&1
    "$wineserver" --wait
    [ -f "$WINEPREFIX/system.reg" ]
    exit
fi

exec "$wine" "$@"
