#!/usr/bin/env bash
# Builds the fuzz targets with clang, runs every committed corpus input of each
# target, then lets each one fuzz on from there for a short fixed time. Any
# crash, sanitizer report or failed check fails the script. New inputs and
# crash reproducers go to a temporary folder, never into the tree. The targets
# are those fuzz/CMakeLists.txt names; each has its corpus in fuzz/corpus/.
#
#   bash scripts/fuzz.sh [SECONDS]      (default 20 a target)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DQUORVALE_FUZZ=ON -DQUORVALE_UI=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzzers
mapfile -t targets < build-fuzz/fuzz/fuzzers.txt

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvale-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
for target in "${targets[@]}"; do
  mkdir "$work/$target"
  echo "fuzz_$target: $(ls "fuzz/corpus/$target" | wc -l) corpus inputs, then ${seconds}s of fuzzing"
  if TMPDIR="$work" "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -seed=1 \
      -artifact_prefix="$work/$target-" "$work/$target" "fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$work/$target.log" || true
    passed=$((passed + 1))
  else
    tail -n 60 "$work/$target.log"
    echo "fuzz_$target FAILED" >&2
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" -gt 0 ]
