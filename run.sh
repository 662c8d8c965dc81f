#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"

bash ./deps.sh

cmake -S . -B build -DQUORVALE_UI=ON
cmake --build build -j"$(nproc)" --target quorvale

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<EOF
Quorvale is built ($(pwd)/build/quorvale), but there is no display to show its
dialog on: neither DISPLAY nor WAYLAND_DISPLAY is set.
Run it on a virtual X display instead:
    apt-get install -y xvfb xauth
    xvfb-run -a -s '-screen 0 1280x800x24' ./build/quorvale
EOF
  exit 1
fi
exec ./build/quorvale
