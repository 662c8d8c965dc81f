#!/usr/bin/env bash
# The Windows leg of the tests: cross-builds the Windows program and its
# tests (libjpeg and GoogleTest for Windows first, cached), then runs them
# under Wine in a throw-away prefix on a private Xvfb display: the engine and
# command tests, and the smoke test of the real dialog.
#
# Usage: platform/win32/ci.sh [BUILD-DIR]    (default: build-win)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$root"
build=$root/${1:-build-win}
jobs=$(nproc)

bash "$here/build-deps.sh" "$root/build-win-deps"

# A new prefix every run; the build already uses it to list the tests.
wine_dir=$build/wine
rm -rf "$wine_dir"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DQUORVALE_WIN_DEPS="$root/build-win-deps/prefix" -DQUORVALE_UI=ON -DQUORVALE_TESTS=ON -DQUORVALE_WERROR=ON \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$here/wine-run.sh;$wine_dir"
cmake --build "$build" -j"$jobs"

run() { bash "$here/wine-run.sh" "$wine_dir" "$@"; }

tmp=$(mktemp -d)
xvfb=
cleanup() {
    run wineserver -k 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
export DISPLAY=:$(cat "$tmp/display")

run wineserver -p
run regedit /S "Z:${here//\//\\}\\wine-prefix.reg"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
