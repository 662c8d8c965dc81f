#!/usr/bin/env bash
# Times the usual tools and our correction with hyperfine on the same batch,
# restored before every run, prints the ratios and checks that the tools
# agree on the result.
#
#   bash bench/compare-tools.sh [--files N] [--runs N] [--batch DIR] [--tool COMMAND]
#     --files N      camera files in a batch made for this run (200)
#     --runs N       timed runs per tool (5)
#     --batch DIR    a batch that quorvale_bench --make-batch wrote, used in place
#     --tool COMMAND our correction, given the files after it
#                    (default: quorvale_bench --correct, the dialog's command)
#
# Needs: bash deps.sh bench; a Release build with QUORVALE_BENCH=ON in
# build-bench (the script makes one when it is missing).
#
# Our tool and exiv2 write in place, and the batch's heads put back restore
# what either wrote (exiv2 leaves the same bytes as we do, which the script
# checks). exiftool writes each file anew and renames it over the old one:
# it works on hard links to the batch, made again before each run.
set -euo pipefail
cd "$(dirname "$0")/.."

files=200 runs=5 batch="" tool=""
while [ $# -gt 0 ]; do
  case $1 in
    --files) files=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --batch) batch=$2; shift 2 ;;
    --tool) tool=$2; shift 2 ;;
    *) echo "compare-tools.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

bench=$PWD/build-bench/bench/quorvale_bench
if [ ! -x "$bench" ]; then
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVALE_BENCH=ON -DQUORVALE_UI=OFF
  cmake --build build-bench -j"$(nproc)" --target quorvale_bench
fi
tool=${tool:-$bench --correct}

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvale-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ -z "$batch" ]; then
  batch=$work/batch
  "$bench" --make-batch "$batch" "$files"
fi
files=$(find "$batch" -maxdepth 1 -name 'img*.jpg' | wc -l)
"$bench" --restore "$batch"
# exiv2 cannot read the frame size itself: it is handed the batch's, for free.
read -r width height <<<"$(exiftool -s3 -ImageWidth -ImageHeight "$batch/img0000.jpg" | tr '\n' ' ')"
mkdir "$work/exiftool"

# Every tool finds the page cache warm and no write-back of the restore
# still under way.
restore="$bench --restore $batch && sync"
relink="rm -f $work/exiftool/*.jpg && ln $batch/img*.jpg $work/exiftool/ && sync"

hyperfine --style basic --runs "$runs" --warmup 1 \
  --export-markdown "$work/table.md" \
  --prepare "$restore" -n quorvale "$tool $batch/img*.jpg" \
  --prepare "$restore && $relink" -n exiftool \
    "exiftool -q -q -overwrite_original '-ExifImageWidth<ImageWidth' '-ExifImageHeight<ImageHeight' $work/exiftool/" \
  --prepare "$restore" -n exiv2 \
    "exiv2 -M'set Exif.Photo.PixelXDimension Long $width' -M'set Exif.Photo.PixelYDimension Long $height' $batch/img*.jpg" \
  >&2

echo "== the usual tools on the same $files files ($runs runs each; mean a run)"
cat "$work/table.md"

# The tools must agree: every file says its frame size, and exiv2 leaves the
# bytes our correction leaves.
eval "$restore"
$tool "$batch"/img*.jpg >/dev/null
cp "$batch/img0000.jpg" "$work/ours.jpg"
eval "$restore"
exiv2 -M"set Exif.Photo.PixelXDimension Long $width" -M"set Exif.Photo.PixelYDimension Long $height" \
  "$batch/img0000.jpg"
cmp -s "$work/ours.jpg" "$batch/img0000.jpg" && same="the same bytes as ours" || same="other bytes than ours"
echo "exiv2 leaves $same; img0000.jpg says:"
for f in "$work/ours.jpg" "$work/exiftool/img0000.jpg" "$batch/img0000.jpg"; do
  echo "   $(exiv2 -g Exif.Photo.PixelXDimension -g Exif.Photo.PixelYDimension -Pv "$f" | tr '\n' ' ') ($f)"
done
"$bench" --restore "$batch"
