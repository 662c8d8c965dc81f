#!/usr/bin/env bash
# Builds the Windows zip: Release builds of quorvale.exe and quorvale-cli.exe,
# cross-built with MinGW-w64 and stripped, with README.txt and LICENSE.txt,
# packed by CPack. It lands in BUILD-DIR/quorvale-<version>-win64.zip, and
# beside it the per-user installer of the same files,
# quorvale-<version>-win64-setup.exe (NSIS). The Windows builds of the
# libraries are made once into build-win-deps/ (shared with the tests).
#
# Usage: scripts/win-zip.sh [BUILD-DIR]    (default: build-win-pkg)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win-pkg}

bash ./deps.sh package
bash scripts/win-deps.sh build-win-deps

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DQUORVALE_WIN_DEPS="$PWD/build-win-deps/prefix" -DCMAKE_BUILD_TYPE=Release \
    -DQUORVALE_TESTS=OFF -DQUORVALE_WERROR=ON
cmake --build "$build" -j"$(nproc)" --target quorvale quorvale-cli
rm -f "$build"/quorvale-*-win64.zip "$build"/quorvale-*-win64-setup.exe
(cd "$build" && cpack -G ZIP)

# The installer, of the very files the zip holds (res/quorvale.nsi).
out=$(cd "$build" && pwd)
zip=$(ls "$out"/quorvale-*-win64.zip)
name=$(basename "$zip" .zip)
version=${name#quorvale-}
version=${version%-win64}
rm -rf "$out/setup-stage" && mkdir "$out/setup-stage"
(cd "$out/setup-stage" && cmake -E tar xf "$zip")
makensis -V2 -INPUTCHARSET UTF8 "-DSOURCE=$PWD" "-DSTAGE=$out/setup-stage/$name" "-DVERSION=$version" \
    "-DOUTFILE=$out/$name-setup.exe" res/quorvale.nsi
ls "$build"/quorvale-*-win64.zip "$build"/quorvale-*-win64-setup.exe
