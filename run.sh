#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Run it as
# yourself: the program then edits only files you may write. deps.sh asks
# sudo for missing packages, or tells what to run as root.
set -euo pipefail
cd "$(dirname "$0")"

bash ./deps.sh

# Started through sudo, the packages are in now; the build and the program
# belong to the user who typed the command, not to root.
if [ "$(id -u)" = 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  echo "Building and starting Quorvale as $SUDO_USER, not as root."
  session=()
  for v in DISPLAY XAUTHORITY WAYLAND_DISPLAY XDG_RUNTIME_DIR; do
    if [ -n "${!v:-}" ]; then session+=("$v=${!v}"); fi
  done
  exec sudo -u "$SUDO_USER" -H -- env "${session[@]}" bash "$0" "$@"
fi

# A build left by an earlier run as root cannot be reused by anyone else.
for f in . build build/CMakeCache.txt; do
  if [ -e "$f" ] && [ ! -w "$f" ]; then
    owned=$(pwd)/build
    [ "$f" = . ] && owned=$(pwd)
    cat >&2 <<EOF
run.sh: $(pwd)/$f belongs to $(stat -c %U "$f"), and $(id -un) cannot write it (an
earlier run as root?). Give it to yourself, then run this again:
    sudo chown -R $(id -un): $owned
EOF
    exit 1
  fi
done

cmake -S . -B build -DQUORVALE_UI=ON
cmake --build build -j"$(nproc)" --target quorvale quorvale-cli

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<EOF
Quorvale is built ($(pwd)/build/quorvale), but there is no display to show its
dialog on: neither DISPLAY nor WAYLAND_DISPLAY is set. The command line program,
$(pwd)/build/quorvale-cli, needs none (quorvale-cli --help).
Run it on a virtual X display instead:
    apt-get install xvfb xauth      # as root
    xvfb-run -a -s '-screen 0 1280x800x24' ./build/quorvale
EOF
  exit 1
fi
exec ./build/quorvale
