#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"

bash ./deps.sh

cmake -S . -B build
cmake --build build -j"$(nproc)" --target quorvale
exec ./build/quorvale
