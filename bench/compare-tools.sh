#!/usr/bin/env bash
# Times the usual tools and our correction with hyperfine, each on its own
# copy of the same batch, restored before every run, and prints the ratios.
#
#   bash bench/compare-tools.sh [FILES] [RUNS]     (defaults: 200 files, 5 runs)
#
# Needs: bash deps.sh bench; a Release build with QUORVALE_BENCH=ON in
# build-bench (the script makes one when it is missing).
set -euo pipefail
cd "$(dirname "$0")/.."

files=${1:-200}
runs=${2:-5}
bench=build-bench/bench/quorvale_bench
if [ ! -x "$bench" ]; then
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVALE_BENCH=ON -DQUORVALE_UI=OFF
  cmake --build build-bench -j"$(nproc)" --target quorvale_bench
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvale-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$bench" --make-batch "$work/pristine" "$files"
# exiv2 cannot read the frame size itself: it is handed the batch's, for free.
read -r width height <<<"$(exiftool -s3 -ImageWidth -ImageHeight "$work/pristine/img0000.jpg" | tr '\n' ' ')"
for tool in exiftool exiv2 quorvale; do
  cp -r "$work/pristine" "$work/$tool"
done
# Every tool finds the page cache warm (each copy was just written) and no
# write-back of the restore still under way.
restore() { echo "cp -f $work/pristine/*.jpg $work/$1/ && sync"; }

hyperfine --style basic --runs "$runs" --warmup 1 \
  --export-markdown "$work/table.md" \
  --prepare "$(restore quorvale)" -n quorvale \
    "$bench --correct $work/quorvale/*.jpg" \
  --prepare "$(restore exiftool)" -n exiftool \
    "exiftool -q -overwrite_original '-ExifImageWidth<ImageWidth' '-ExifImageHeight<ImageHeight' $work/exiftool/" \
  --prepare "$(restore exiv2)" -n exiv2 \
    "exiv2 -M'set Exif.Photo.PixelXDimension Long $width' -M'set Exif.Photo.PixelYDimension Long $height' $work/exiv2/*.jpg"

echo
cat "$work/table.md"

# The tools must agree on the result: every file says its frame size.
for tool in exiftool exiv2 quorvale; do
  got=$(exiv2 -g Exif.Photo.PixelXDimension -g Exif.Photo.PixelYDimension -Pv "$work/$tool/img0000.jpg" | tr '\n' ' ')
  echo "$tool: img0000.jpg now says $got"
done
cp -f "$work"/pristine/*.jpg "$work/quorvale/"
"$bench" --correct "$work/quorvale"/*.jpg
