#!/usr/bin/env bash
# The Windows leg of the tests: cross-builds the Windows program and its
# tests (libjpeg and GoogleTest for Windows first, cached), then runs them
# under Wine in a throw-away prefix on a private Xvfb display: the engine and
# command tests, and the smoke test of the real dialog.
#
# Usage: scripts/wine-tests.sh [BUILD-DIR]    (default: build-win)
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cd "$root"
build=$root/${1:-build-win}
jobs=$(nproc)
# Run as root, Wine runs as "nobody" (wine-run.sh), which must reach the build.
if [ "$(id -u)" = 0 ] && ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$root"; then
    build=$(mktemp -d /tmp/quorvale-win.XXXXXX)
    chmod 755 "$build"
    build_is_temporary=1
    echo "Windows build in $build: nobody cannot reach $root"
fi

# A new prefix every run (the build already uses it to list the tests).
wine_dir=$build/wine
run() { bash "$here/wine-run.sh" "$wine_dir" "$@"; }

tmp=$(mktemp -d)
xvfb=
cleanup() {
    if [ -d "$wine_dir/prefix" ]; then run wineserver -k 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$tmp"
    if [ -n "${build_is_temporary:-}" ]; then rm -rf "$build"; fi
}
trap cleanup EXIT

bash "$here/win-deps.sh" "$root/build-win-deps"

# The prefix is made here, once, and used only when Wine has finished making
# it. Left to the first program run in it, it was made by two test listings
# at once (the build runs them in parallel), while Wine's first boot went on
# in the background: a test started meanwhile saw a prefix half set up, which
# is how a file-attribute test failed once right after the prefix was made.
rm -rf "$wine_dir"
run wineboot --init
run wineserver -w
cp "$here/wine-prefix.reg" "$wine_dir/"
run regedit /S "Z:${wine_dir//\//\\}\\wine-prefix.reg"
# The tests' Xvfb runs no window manager: Wine draws the captions itself and
# waits for no window manager when a window goes away.
run reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
run reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null
run wineserver -w

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DQUORVALE_WIN_DEPS="$root/build-win-deps/prefix" -DQUORVALE_UI=ON -DQUORVALE_TESTS=ON -DQUORVALE_WERROR=ON \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$here/wine-run.sh;$wine_dir"
cmake --build "$build" -j"$jobs"

start_xvfb "$tmp"

# A server that stays, and Wine's own services started now, with no output
# to hold: started by the first test instead, they would keep that test's
# output pipe open and ctest would wait for it for ever.
run wineserver -p
run wineboot </dev/null >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 300
