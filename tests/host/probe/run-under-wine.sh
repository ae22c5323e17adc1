#!/usr/bin/env bash
# Runs a Windows console program under Wine in the build tree's own Wine prefix, creating the
# prefix on first use. Nothing is written into the user's home folder or Wine prefix.
#
#   run-under-wine.sh <wine loader> <prefix folder> [--display] <program.exe> [arguments...]
#   run-under-wine.sh <wine loader> <prefix folder> --init
#   run-under-wine.sh <wine loader> <prefix folder> --shutdown
#
# --display runs the program on a private X server of its own (the system's dialogs need one),
# so its windows never cover those of tests running beside it.
set -euo pipefail

wine=$1
export WINEPREFIX=$2
shift 2

export HOME="$WINEPREFIX-home"
# The Wine server keeps its socket folder under TMPDIR for as long as the prefix exists: next to
# the prefix, it leaves nothing in the system's temporary folder.
export TMPDIR="$HOME/tmp"
export WINEDEBUG=-all
# No Mono or Gecko installer, no desktop menu entries: the first start asks nothing.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# No window may appear on the display the tests run under.
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$TMPDIR"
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

# After the last program of the prefix: its Wine server and service processes would otherwise
# stay for a while after the run.
if [ "$1" = "--shutdown" ]; then
    "$wineserver" --kill >/dev/null 2>&1 || true
    "$wineserver" --wait >/dev/null 2>&1 || true
    exit 0
fi

if [ "$1" = "--display" ]; then
    shift
    # The server picks a free display number itself and writes it out once it takes
    # connections: servers that other test runs on the machine start at the same moment never
    # race for a number, and the program starts only when its display is there.
    coproc display { exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null; }
    trap 'kill "$display_PID" 2>/dev/null' EXIT
    if ! read -r -t 60 number <&"${display[0]}"; then
        echo "run-under-wine.sh: the private X server did not start within 60 s" >&2
        exit 1
    fi
    export DISPLAY=":$number"
fi

# The Wine server and service processes that the program starts stay for a while after it, as
# long as other programs use the prefix, and they inherit its output: a test reading that
# output would last until the last of them ends. The program writes into a file instead, which
# is shown once it has finished.
output=$(mktemp)
status=0
"$wine" "$@" >"$output" 2>&1 </dev/null || status=$?
cat "$output"
# A program that crashes is ended by Wine's debugger, after its report, with status 0.
if [ "$status" -eq 0 ] && grep -q '^wine: Unhandled' "$output"; then
    echo "run-under-wine.sh: the program crashed" >&2
    status=1
fi
rm -f "$output"
exit "$status"
