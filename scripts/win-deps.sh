#!/usr/bin/env bash
# Cross-builds the static Windows libraries the Windows program and its tests
# link: libjpeg-turbo from Debian's source package and GoogleTest from
# Debian's /usr/src/googletest. Installs both under DEPS/prefix and leaves a
# stamp, so a second run does nothing.
#
# Debian ships no MinGW build of libjpeg. The source package is fetched with a
# private apt configuration under DEPS/apt whose only source entries are the
# machine's own Debian entries turned into "deb-src" ones; the system's apt
# files are read, never changed.
#
# Usage: scripts/win-deps.sh DEPS-FOLDER
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
deps=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$deps/prefix
toolchain=$root/cmake/mingw-w64.cmake
jobs=$(nproc)

cross_cmake() {  # source-dir build-dir [options...]
    local src=$1 bld=$2
    shift 2
    cmake -S "$src" -B "$bld" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUORVALE_WIN_DEPS="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$bld.log"
    cmake --build "$bld" -j"$jobs" >>"$bld.log"
    cmake --install "$bld" >>"$bld.log"
}

# Writes the machine's binary package sources again as source package ones.
derive_sources() {  # out-dir
    local out=$1 f
    mkdir -p "$out/sources.list.d"
    : >"$out/sources.list"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        # deb822 stanzas: keep each one that offers binary packages, as deb-src.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*[ \t]deb([ \t]|\n|$)/ || /(^|\n)Types:[ \t]*deb([ \t]|\n|$)/ {
                 sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
            "$f" >"$out/sources.list.d/$(basename "$f")"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$f" ] || continue
        sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$f" >>"$out/sources.list"
    done
}

fetch_libjpeg_source() {  # dest-dir
    local dest=$1 a=$deps/apt
    derive_sources "$a"
    mkdir -p "$a/lists/partial" "$a/cache/archives/partial"
    cat >"$a/apt.conf" <<CONF
Dir::Etc::SourceList "$a/sources.list";
Dir::Etc::SourceParts "$a/sources.list.d";
Dir::State::Lists "$a/lists";
Dir::Cache "$a/cache";
APT::Sandbox::User "root";
Debug::NoLocking "true";
CONF
    export APT_CONFIG=$a/apt.conf
    apt-get update -q >"$deps/apt-update.log"
    rm -rf "$dest" && mkdir -p "$dest"
    (cd "$dest" && apt-get source -q libjpeg-turbo >"$deps/apt-source.log")
    unset APT_CONFIG
}

if [ ! -e "$prefix/.libjpeg-done" ]; then
    echo "Windows deps: libjpeg-turbo from Debian's source package"
    fetch_libjpeg_source "$deps/src"
    src=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n1)
    rm -rf "$deps/build-jpeg"
    # Only headers are read, so the SIMD code (and nasm) is not needed.
    cross_cmake "$src" "$deps/build-jpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JPEG8=OFF
    touch "$prefix/.libjpeg-done"
fi

if [ ! -e "$prefix/.gtest-done" ]; then
    echo "Windows deps: GoogleTest from /usr/src/googletest"
    rm -rf "$deps/build-gtest"
    cross_cmake /usr/src/googletest "$deps/build-gtest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
    touch "$prefix/.gtest-done"
fi
