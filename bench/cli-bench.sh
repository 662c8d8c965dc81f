#!/usr/bin/env bash
# The console program's figures side by side, in one run: the correction of
# a batch of camera files against the header-only floor (open, read 64 KiB,
# two 4-byte writes, close), warm and cold, on a local disk and through a
# file system that adds a delay to every operation (bench/SlowFs.cpp), the
# operations per file counted there, with the dialog's "ExifTag Correct"
# and the console program without --jobs beside `--jobs 16` there; the best --jobs on a local disk; what the flush
# at the end of a run costs (against --no-sync), on both; peak
# memory over a long --files-from list; what --journal costs (time against
# the same run without it, and bytes a record); and the usual tools on the
# same batch.
#
#   sudo bash bench/cli-bench.sh [options]
#     --files N        camera files on the local disk (2000)
#     --share-files N  of them served through the slow file system (500)
#     --runs N         timed runs per command (3)
#     --paths N        paths in the --files-from list (1000000)
#     --jobs "1 2 .."  the --jobs values tried on the local disk
#     --skip PARTS     leave out any of: local share sync journal memory tools
#     --keep DIR       make the batch in DIR and keep it (made once, reused)
#
# Needs root (dropping the caches, mounting), /dev/fuse, bash deps.sh bench.
# It builds build-bench/ (Release) when a program is missing. Without the
# console program (quorvale-cli) it times `quorvale_bench --correct`, the
# dialog's command over the same engine, and leaves out what needs --jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

files=2000 share_files=500 runs=3 paths=1000000 jobs_list="1 2 4 8 16" skip="" keep=""
while [ $# -gt 0 ]; do
  case $1 in
    --files) files=$2; shift 2 ;;
    --share-files) share_files=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --paths) paths=$2; shift 2 ;;
    --jobs) jobs_list=$2; shift 2 ;;
    --skip) skip=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "cli-bench.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
wanted() { [[ " $skip " != *" $1 "* ]]; }
[ "$(id -u)" = 0 ] || { echo "cli-bench.sh: run it as root (drop_caches, mount)" >&2; exit 2; }

build=build-bench
bench=$PWD/$build/bench/quorvale_bench
slowfs=$PWD/$build/bench/quorvale_slowfs
cli=$PWD/$build/quorvale-cli
if [ ! -x "$bench" ] || [ ! -x "$slowfs" ]; then
  cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release -DQUORVALE_BENCH=ON -DQUORVALE_UI=OFF >/dev/null
  cmake --build $build -j"$(nproc)" --target quorvale_bench quorvale_slowfs
  cmake --build $build -j"$(nproc)" --target quorvale-cli 2>/dev/null || true
fi
if [ -x "$cli" ]; then
  tool=("$cli" correct -q)
  tool_name="quorvale-cli correct"
else
  echo "no $cli: timing quorvale_bench --correct (the dialog's command) instead, --jobs left out" >&2
  tool=("$bench" --correct)
  tool_name="quorvale_bench --correct"
  jobs_list=""
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvale-cli-bench-XXXXXX")
batch=${keep:-$work/batch}
slowfs_pid=""
cleanup() {
  if [ -n "$slowfs_pid" ]; then
    kill "$slowfs_pid" 2>/dev/null && wait "$slowfs_pid" 2>/dev/null || true
  fi
  if mountpoint -q "$work/mnt" 2>/dev/null; then
    fusermount3 -u "$work/mnt" 2>/dev/null || umount -l "$work/mnt"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The figures, one line each, printed together at the end.
report=$work/report.txt
: >"$report"
say() { printf '%s\n' "$*" | tee -a "$report"; }

per_file() { awk -v s="$1" -v n="$2" 'BEGIN { printf "%.1f", s * 1e6 / n }'; }  # us
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# The median time in seconds of the command named $2 in hyperfine's CSV $1:
# the machine may be shared, and a run that another program slowed down
# moves the median least.
median_of() { awk -F, -v n="$2" '$1 == n { print $4 }' "$1"; }

if [ ! -e "$batch/img0000.jpg" ] || [ "$(find "$batch" -name 'img*.jpg' | wc -l)" != "$files" ]; then
  rm -rf "$batch"
  "$bench" --make-batch "$batch" "$files"
fi
file_bytes=$(stat -c %s "$batch/img0000.jpg")
say "== $files camera files of $file_bytes bytes (2048x1536, Exif block of 29 KB before the frame); $runs runs each"
say "   tool: $tool_name"

restore="$bench --restore $batch && sync"
drop="echo 3 > /proc/sys/vm/drop_caches"

# hyperfine over the floor and the tool with each --jobs value in $3, with
# the prepare command $2, on the batch folder $1; CSV to $4. With a fifth
# argument "dialog", the dialog's "ExifTag Correct" (quorvale_bench
# --correct, headless) over the same files too.
time_batch() {
  local folder=$1 prepare=$2 jobs=$3 csv=$4 dialog=${5:-}
  local args=(--style basic --runs "$runs" --warmup 1 --export-csv "$csv"
              --prepare "$prepare" -n floor "$bench --floor $folder/img*.jpg")
  if [ -z "$jobs" ]; then
    args+=(--prepare "$prepare" -n "jobs-1" "${tool[*]} $folder/img*.jpg")
  fi
  for j in $jobs; do
    args+=(--prepare "$prepare" -n "jobs-$j" "${tool[*]} --jobs $j $folder/img*.jpg")
  done
  if [ -n "$dialog" ] && [ -x "$cli" ]; then
    args+=(--prepare "$prepare" -n default "${tool[*]} $folder/img*.jpg")
    args+=(--prepare "$prepare" -n dialog "$bench --correct $folder/img*.jpg")
  fi
  hyperfine "${args[@]}" >&2
}

# One line per --jobs value: the time a file and the ratio to the floor.
print_rows() {
  local csv=$1 n=$2 label=$3 jobs=$4
  local floor
  floor=$(median_of "$csv" floor)
  say "   $label floor: $(per_file "$floor" "$n") us/file"
  for j in ${jobs:-1}; do
    local t
    t=$(median_of "$csv" "jobs-$j")
    say "   $label --jobs $j: $(per_file "$t" "$n") us/file, $(ratio "$t" "$floor")x the floor"
  done
}

if wanted local; then
  cat "$batch"/img*.jpg >/dev/null  # warm: the whole batch in the page cache
  time_batch "$batch" "$restore" "$jobs_list" "$work/warm.csv"
  time_batch "$batch" "$restore && $drop" "$jobs_list" "$work/cold.csv"
  say "== local disk ($(findmnt -no FSTYPE --target "$batch"))"
  print_rows "$work/warm.csv" "$files" warm "$jobs_list"
  print_rows "$work/cold.csv" "$files" cold "$jobs_list"
  if [ -n "$jobs_list" ]; then
    for cache in warm cold; do
      best=$(awk -F, '$1 ~ /^jobs-/ { if (!b || $2 < m) { m = $2; b = substr($1, 6) } } END { print b }' \
             "$work/$cache.csv")
      say "   best --jobs, $cache: $best"
    done
  fi
fi

# The share: the first $share_files files of the batch in a folder of their
# own, served through the slow file system with and without its locks.
if wanted share; then
  share=$work/share
  mkdir -p "$share" "$work/mnt"
  # Hard links: the same files, restored either way.
  cp "$batch/.batch-head" "$share/"
  for ((i = 0; i < share_files; i++)); do
    printf -v name 'img%04d.jpg' "$i"
    ln "$batch/$name" "$share/$name"
  done
  share_restore="$bench --restore $share && sync"
  share_jobs=""
  [ -n "$jobs_list" ] && share_jobs="1 16"
  for mode in flock local-locks; do
    opts=()
    [ "$mode" = local-locks ] && opts=(--no-flock)
    "$slowfs" "${opts[@]}" "$share" "$work/mnt" &
    slowfs_pid=$!
    for _ in $(seq 100); do [ -e "$work/mnt/.slowfs-ops" ] && break; sleep 0.1; done
    [ -e "$work/mnt/.slowfs-ops" ] || { echo "cli-bench.sh: the slow file system did not mount" >&2; exit 1; }

    time_batch "$work/mnt" "$share_restore" "$share_jobs" "$work/share-$mode.csv" dialog
    say "== through the slow file system (2 ms a request; locks: $mode), $share_files files"
    print_rows "$work/share-$mode.csv" "$share_files" share "$share_jobs"
    if [ -n "$share_jobs" ]; then
      say "   --jobs 16 is $(ratio "$(median_of "$work/share-$mode.csv" jobs-1)" \
          "$(median_of "$work/share-$mode.csv" jobs-16)")x as fast as --jobs 1"
      # The console program as it comes, and the dialog's run, over the
      # same files: both take kShareJobs files at once on a share.
      default_t=$(median_of "$work/share-$mode.csv" default)
      if [ -n "$default_t" ]; then
        say "   share without --jobs: $(per_file "$default_t" "$share_files") us/file," \
            "$(ratio "$default_t" "$(median_of "$work/share-$mode.csv" jobs-16)")x the time of --jobs 16"
      fi
      dialog_t=$(median_of "$work/share-$mode.csv" dialog)
      if [ -n "$dialog_t" ]; then
        say "   share dialog's ExifTag Correct: $(per_file "$dialog_t" "$share_files") us/file," \
            "$(ratio "$dialog_t" "$(median_of "$work/share-$mode.csv" jobs-16)")x the time of --jobs 16"
      fi
    fi
    # One counted run each: the requests per file, by kind.
    count() {
      local name=$1
      shift
      eval "$share_restore"
      : >"$work/mnt/.slowfs-ops"
      "$@" >/dev/null
      say "   requests a file, $name: $(awk -v n="$share_files" '$1 == "most-at-once" { most = $2 }
          $2 > 0 && $1 !~ /^(bytes|most)/ { t += $2; printf "%s %.2f, ", $1, $2 / n }
          END { printf "total %.2f (at most %d at once)", t / n, most }' "$work/mnt/.slowfs-ops")"
    }
    count floor "$bench" --floor "$work/mnt"/img*.jpg
    if [ -n "$share_jobs" ]; then
      count "--jobs 1" "${tool[@]}" --jobs 1 "$work/mnt"/img*.jpg
      count "--jobs 16" "${tool[@]}" --jobs 16 "$work/mnt"/img*.jpg
      count "the dialog" "$bench" --correct "$work/mnt"/img*.jpg
    else
      count "$tool_name" "${tool[@]}" "$work/mnt"/img*.jpg
    fi

    kill "$slowfs_pid"
    wait "$slowfs_pid" || true
    slowfs_pid=""
  done
fi

# The flush before the summary (one syncfs per file system written) against
# --no-sync, warm, at the default --jobs, on the local disk and through the
# slow file system; the files restored and synced before every run, so that
# each run flushes only its own writes.
if wanted sync && [ -x "$cli" ]; then
  sync_time() {
    local folder=$1 prepare=$2 csv=$3
    hyperfine --style basic --runs "$runs" --warmup 1 --export-csv "$csv" \
      --prepare "$prepare" -n synced "${tool[*]} $folder/img*.jpg" \
      --prepare "$prepare" -n no-sync "${tool[*]} --no-sync $folder/img*.jpg" >&2
    local synced unsynced
    synced=$(median_of "$csv" synced)
    unsynced=$(median_of "$csv" no-sync)
    say "   flushed: $(per_file "$synced" "$4") us/file, --no-sync: $(per_file "$unsynced" "$4") us/file," \
        "$(ratio "$synced" "$unsynced")x"
  }
  say "== the flush at the end of a run, warm, --jobs default"
  cat "$batch"/img*.jpg >/dev/null
  sync_time "$batch" "$restore" "$work/sync-local.csv" "$files"
  if wanted share; then
    share=$work/share
    if [ ! -d "$share" ]; then
      mkdir -p "$share"
      cp "$batch/.batch-head" "$share/"
      for ((i = 0; i < share_files; i++)); do
        printf -v name 'img%04d.jpg' "$i"
        ln "$batch/$name" "$share/$name"
      done
    fi
    mkdir -p "$work/mnt"
    "$slowfs" --no-flock "$share" "$work/mnt" &
    slowfs_pid=$!
    for _ in $(seq 100); do [ -e "$work/mnt/.slowfs-ops" ] && break; sleep 0.1; done
    [ -e "$work/mnt/.slowfs-ops" ] || { echo "cli-bench.sh: the slow file system did not mount" >&2; exit 1; }
    say "   through the slow file system (locks local), $share_files files:"
    sync_time "$work/mnt" "$bench --restore $share && sync" "$work/sync-share.csv" "$share_files"
    kill "$slowfs_pid"
    wait "$slowfs_pid" || true
    slowfs_pid=""
  fi
fi

# --journal against the same run without it, warm, at the default --jobs,
# both flushed; the journal removed before each run. Then its size: bytes
# per record, the header line left out.
if wanted journal && [ -x "$cli" ]; then
  say "== --journal, warm, --jobs default, $files files"
  cat "$batch"/img*.jpg >/dev/null
  hyperfine --style basic --runs "$runs" --warmup 1 --export-csv "$work/journal.csv" \
    --prepare "$restore" -n plain "${tool[*]} $batch/img*.jpg" \
    --prepare "$restore && rm -f $work/run.jsonl" -n journal "${tool[*]} --journal $work/run.jsonl $batch/img*.jpg" >&2
  plain=$(median_of "$work/journal.csv" plain)
  journal=$(median_of "$work/journal.csv" journal)
  say "   without: $(per_file "$plain" "$files") us/file, with --journal: $(per_file "$journal" "$files") us/file," \
      "$(ratio "$journal" "$plain")x"
  records=$(($(wc -l <"$work/run.jsonl") - 1))
  bytes=$(($(stat -c %s "$work/run.jsonl") - $(head -n1 "$work/run.jsonl" | wc -c)))
  say "   journal: $records records, $(awk -v b="$bytes" -v n="$records" 'BEGIN { printf "%.0f", b / n }') bytes a record" \
      "(paths of $(head -n2 "$work/run.jsonl" | tail -n1 | sed 's/^{"path":"\([^"]*\)".*/\1/' | wc -c) bytes)"
  start=$(date +%s.%N)
  "$cli" undo -q "$work/run.jsonl"
  say "   undo of that journal: $(awk -v s="$start" -v e="$(date +%s.%N)" -v n="$records" \
      'BEGIN { printf "%.1f", (e - s) * 1e6 / n }') us/file"
  rm -f "$work/run.jsonl"
fi

# A long list: $paths hard links over 1,000 small files, 1,000 a folder.
if wanted memory && [ -x "$cli" ]; then
  "$bench" --make-batch "$work/small" 1000 small >/dev/null
  "$bench" --make-links "$work/links" "$paths" "$work/small"/img*.jpg >"$work/paths.txt"
  say "== $paths paths through --files-from (hard links over 1,000 files of 108 KB, 1,000 a folder)"
  for j in 1 8; do
    start=$(date +%s.%N)
    rss=$("$bench" --peak-rss "$cli" correct -q --jobs "$j" --files-from "$work/paths.txt" 2>&1 >/dev/null |
          awk '/^peak RSS/ { print $3 }')
    say "   --jobs $j: peak RSS $rss MB, $(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }') s"
  done
  rm -rf "$work/links" "$work/paths.txt"
fi

if wanted tools; then
  bash bench/compare-tools.sh --batch "$batch" --runs "$runs" --tool "${tool[*]}" | tee -a "$report"
fi

echo
echo "======== summary"
cat "$report"
