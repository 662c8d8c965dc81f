#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

bash ./deps.sh test

jobs=$(nproc)
cmake -S . -B build -DQUORVALE_WERROR=ON
cmake --build build -j"$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs"
# Declared display sizes as a real browser (headless chromium) shows them.
bash scripts/browser-check.sh build
# The real program over a hundred thousand files: stopped part-way, then run to the end.
bash scripts/long-run-session.sh build 100000
# quorvale-cli correcting files that another program rewrites, cuts and replaces meanwhile.
bash scripts/race-stress.sh build 150
# correct --journal over twenty thousand files killed with SIGKILL part-way, then undo: byte for byte.
bash scripts/journal-kill.sh build 20000

# The fuzz targets over their committed corpora, then briefly on from there.
bash scripts/fuzz.sh 20

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-asan -DQUORVALE_WERROR=ON -DQUORVALE_SANITIZE=ON
cmake --build build-asan -j"$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j"$jobs"
# And that build's real program through a scripted session on a private display.
bash scripts/asan-session.sh build-asan

# The threads under ThreadSanitizer: the runner's, the command line's pipeline's,
# the list pass's and the journal's tests (only those: that is where the threads are).
cmake -S . -B build-tsan -DQUORVALE_WERROR=ON -DQUORVALE_SANITIZE=thread
cmake --build build-tsan -j"$jobs" --target quorvale_tests quorvale_cli_tests
QT_QPA_PLATFORM=offscreen ctest --test-dir build-tsan --output-on-failure -j"$jobs" -R '^(Runner|Run|WayOn|Pipeline|Journal|CliJournal[A-Za-z]*)\.'

# The Windows program and its tests, cross-built and run under Wine.
bash scripts/wine-tests.sh
