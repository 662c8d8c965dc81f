#!/usr/bin/env bash
# Runs a Windows program under Wine in a throw-away prefix kept in WINE-DIR
# (created on first use). Used as CMake's cross-compiling emulator, so ctest
# and the test discovery run the .exe files through it.
#
# Run as root, Wine runs as "nobody": Windows refuses to write a read-only
# file to everyone, but Wine maps that attribute onto permission bits, which
# root would ignore.
#
# Usage: wine-run.sh WINE-DIR PROGRAM [ARGUMENTS...]
#        wine-run.sh WINE-DIR wineserver [-p | -k]   (that prefix's server)
set -euo pipefail

dir=$1
shift
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
server=
if [ "${1:-}" = wineserver ]; then
    shift
    server=1
    wine=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
fi

as_user=()
if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    if [ ! -d "$dir" ]; then
        mkdir -p "$dir"
        chown nobody:nogroup "$dir"
    fi
else
    mkdir -p "$dir"
fi

export WINEPREFIX=$dir/prefix HOME=$dir WINEDEBUG=-all
# Wine hands file names to Linux in the locale's character set: without a
# UTF-8 locale (a login with no LANG set) it cannot make Chinese names.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
    export LC_ALL=C.UTF-8
fi
# No Mono or Gecko: nothing here needs them, and Wine would offer to fetch them.
# No menu entries of the Linux desktop for the shortcuts a program makes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ -n "$server" ]; then
    "${as_user[@]}" mkdir -p "$WINEPREFIX"  # the server starts in the prefix
fi
exec "${as_user[@]}" "$wine" "$@"
