#!/usr/bin/env bash
# Builds the Debian package: a Release build of the program with Debian's
# optimisation and hardening flags, packed by CPack from the install rules.
# It lands in BUILD-DIR/quorvale_<version>_amd64.deb.
#
# Usage: scripts/deb.sh [BUILD-DIR]    (default: build-pkg)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-pkg}

bash ./deps.sh package

# All of Debian's hardening, immediate binding included.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVALE_TESTS=OFF -DQUORVALE_WERROR=ON \
    "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)" "-DCMAKE_C_FLAGS=$(flags CPPFLAGS) $(flags CFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)"
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/quorvale_*.deb
(cd "$build" && cpack -G DEB)
ls "$build"/quorvale_*_*.deb
