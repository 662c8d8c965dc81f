#!/usr/bin/env bash
# Installs the Debian packages that the build (and, with "test", the tests;
# with "bench", the benchmark) need, when any of them is missing. Run as root on Debian 12.
set -euo pipefail

packages=(cmake make g++ pkg-config libjpeg62-turbo-dev
          qt6-base-dev qt6-wayland qt6-translations-l10n fonts-arphic-uming)
if [ "${1:-}" = test ]; then
  packages+=(libgtest-dev googletest)
  # The Windows build and its run under Wine (platform/win32/ci.sh); dpkg-dev
  # unpacks the libjpeg-turbo source package it cross-builds.
  packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 wine xvfb dpkg-dev)
  # The fuzz targets (fuzz/replay.sh): clang with libFuzzer and the sanitizers.
  packages+=(clang-14 libclang-rt-14-dev)
fi
if [ "${1:-}" = bench ]; then
  # bench/: the benchmark and the tools it is compared with.
  packages+=(libgtest-dev googletest libbenchmark-dev hyperfine libimage-exiftool-perl exiv2)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
