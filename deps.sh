#!/usr/bin/env bash
# Installs the Debian packages that the build needs, when any of them is
# missing; with "test" also what the tests need, with "bench" the benchmark,
# with "package" what making and checking the packages needs. Debian 12.
#
# Run it as yourself: it installs through sudo when a package is missing,
# or, without sudo, prints the one command to run as root and stops.
# Run as root, it installs directly.
#
# Usage: deps.sh [test] [bench] [package]
set -euo pipefail

packages=(cmake make g++ pkg-config libjpeg62-turbo-dev
          qt6-base-dev qt6-wayland qt6-translations-l10n fonts-arphic-uming)
for profile in "$@"; do
  case $profile in
    test)
      packages+=(libgtest-dev googletest python3)
      # The Windows build and its run under Wine (scripts/wine-tests.sh); dpkg-dev
      # unpacks the libjpeg-turbo source package it cross-builds.
      packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 wine xvfb dpkg-dev)
      # The zh_TW locale's sources, from which the Windows tests make the
      # locale of a Traditional Chinese user for Wine.
      packages+=(locales)
      # The fuzz targets (scripts/fuzz.sh): clang with libFuzzer and the sanitizers.
      packages+=(clang-14 libclang-rt-14-dev)
      # The real program's sessions (scripts/asan-session.sh,
      # scripts/long-run-session.sh): a window manager, xdotool, and xwd to
      # see the window drawn anew, on the Xvfb display.
      packages+=(openbox xdotool x11-apps)
      # The validators of the desktop entry and the AppStream metainfo.
      packages+=(desktop-file-utils appstream)
      # The browser that declared display sizes are checked against
      # (scripts/browser-check.sh).
      packages+=(chromium)
      ;;
    bench)
      # bench/: the benchmark and the tools it is compared with, and the
      # slow file system that stands for a network share (libfuse3).
      packages+=(libgtest-dev googletest libbenchmark-dev hyperfine libimage-exiftool-perl exiv2
                 libfuse3-dev fuse3)
      ;;
    package)
      # The packages (scripts/deb.sh, scripts/win-zip.sh) and their
      # checks: Debian's build flags and dependency lookup (file finds the
      # programs), lintian, the Windows cross-build, a display to start
      # the installed program on, and bash-completion to load the command
      # line program's completion as bash does.
      packages+=(dpkg-dev file lintian g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                 xvfb xauth xdotool bash-completion)
      # The Windows installer (NSIS), and Wine to install, start and remove it.
      packages+=(nsis wine64 wine)
      ;;
    *)
      echo "deps.sh: unknown profile '$profile' (test, bench or package)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Sorted and once each, so the printed command is as short as it can be.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
install=(install -y -q --no-install-recommends "${missing[@]}")
export DEBIAN_FRONTEND=noninteractive
# Waits for another install to finish instead of failing on its lock.
lock=(-o DPkg::Lock::Timeout=600)

if [ "$(id -u)" = 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get "${lock[@]}" update -q
  apt-get "${lock[@]}" "${install[@]}"
  exit 0
fi

if command -v sudo >/dev/null; then
  # Without a terminal sudo cannot ask for a password: -n fails at once.
  sudo_=(sudo)
  [ -t 0 ] || sudo_=(sudo -n)
  echo "Installing through sudo: ${missing[*]}"
  if "${sudo_[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" update -q &&
     "${sudo_[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" "${install[@]}"; then
    exit 0
  fi
  echo >&2
  echo "deps.sh: installing through sudo failed." >&2
fi
cat >&2 <<EOF
deps.sh: these packages are missing: ${missing[*]}
Install them as root, then run this again:

    apt-get install --no-install-recommends ${missing[*]}

EOF
exit 1
