#!/usr/bin/env bash
# Holds the engine's judgement of display densities against a real browser.
# Debian's chromium, headless, reports the natural size of each case of the
# density table (tests/support/DensityFiles.cpp: both byte orders, SHORT and
# LONG sizes, rounding edges, one axis, units, zero resolutions, Orientation)
# before and after `quorvale-cli correct`. It must show each file the engine
# calls declared at the size the engine says, and every other at its frame
# size; after the correction a declared file must be byte for byte as it
# was and shown as before, and every stale one shown at its frame size.
# Centimetres are the one known difference: the engine leaves such files
# (Firefox takes them), Chromium shows them at their frame size.
#
# Usage: scripts/browser-check.sh [BUILD]   (default build/; quorvale-cli
# and tests/quorvale_browser_cases must be built there)
#
# chromium comes with `bash deps.sh test`; without it this fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
cli=$build/quorvale-cli
cases=$build/tests/quorvale_browser_cases

browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
  echo "browser-check: chromium is not installed; 'bash deps.sh test' installs it" >&2
  exit 1
fi
for program in "$cli" "$cases"; do
  if [ ! -x "$program" ]; then
    echo "browser-check: $program is not built" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"

"$cases" "$work/before"
cp -a "$work/before" "$work/after"
# check exits 3 while some file needs correcting, 0 once none does.
status=0
(cd "$work/before" && "$cli" check --json ./*.jpg > "$work/check.jsonl") || status=$?
[ "$status" -eq 3 ] || { echo "browser-check: check before correct exited $status, not 3" >&2; exit 1; }
(cd "$work/after" && "$cli" correct --json ./*.jpg > "$work/correct.jsonl")
(cd "$work/after" && "$cli" check --json ./*.jpg > "$work/recheck.jsonl")

# One page per folder: every case as an <img>, and once they have all
# loaded, "name width height" of each in the page's text.
measure() {
  local folder=$1 name=$2
  python3 - "$folder" <<'PY'
import html, os, sys
folder = sys.argv[1]
names = sorted(n for n in os.listdir(folder) if n.endswith(".jpg"))
images = "".join('<img src="%s">' % html.escape(n) for n in names)
with open(os.path.join(folder, "page.html"), "w") as page:
    page.write("""<!doctype html><html><body>%s<pre id="out"></pre><script>
window.addEventListener("load", () => {
  const lines = [];
  for (const img of document.images)
    lines.push(img.getAttribute("src") + "\\t" +
               (img.complete && img.naturalWidth ? img.naturalWidth + "\\t" + img.naturalHeight : "error\\terror"));
  document.getElementById("out").textContent = "BEGIN\\n" + lines.join("\\n") + "\\nEND";
});
</script></body></html>""" % images)
PY
  # Nothing leaves the machine: a fresh profile, no networking services, no
  # GPU, no display; the page and its images are local files.
  if ! HOME=$work/home timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic \
       --no-first-run --disable-background-networking --disable-component-update --disable-sync \
       --disable-dev-shm-usage --user-data-dir="$work/profile-$name" --virtual-time-budget=10000 \
       --dump-dom "file://$folder/page.html" > "$work/$name.dom" 2> "$work/$name.log"; then
    echo "browser-check: chromium failed on the $name page:" >&2
    tail -n 20 "$work/$name.log" >&2
    exit 1
  fi
  python3 -c 'import re, sys
m = re.search(r"BEGIN\n(.*?)\nEND", open(sys.argv[1]).read(), re.S)
print(m.group(1) if m else "", end="")' "$work/$name.dom" > "$work/$name.sizes"
  if [ ! -s "$work/$name.sizes" ]; then
    echo "browser-check: chromium reported no sizes for the $name page:" >&2
    tail -n 20 "$work/$name.log" >&2
    exit 1
  fi
}
measure "$work/before" before
measure "$work/after" after

python3 - "$work" <<'PY'
import filecmp, json, os, re, sys

work = sys.argv[1]

def jsonl(name):
    out = {}
    with open(os.path.join(work, name)) as f:
        for line in f:
            record = json.loads(line)
            out[os.path.basename(record["path"])] = record
    return out

def sizes(name):
    out = {}
    with open(os.path.join(work, name + ".sizes")) as f:
        for line in f:
            file, w, h = line.rstrip("\n").split("\t")
            out[file] = (w, h) if w == "error" else (int(w), int(h))
    return out

check, corrected, recheck = jsonl("check.jsonl"), jsonl("correct.jsonl"), jsonl("recheck.jsonl")
before, after = sizes("before"), sizes("after")
failures = []
print("%-28s %-16s %-11s %-11s %-11s" % ("case", "engine", "shown at", "browser", "after"))
with open(os.path.join(work, "before", "cases.tsv")) as table:
    for row in table:
        name, fw, fh, ew, eh, unit, declared, sw, sh, cw, ch = row.rstrip("\n").split("\t")
        file = name + ".jpg"
        frame = (int(fw), int(fh))
        right = (int(ew), int(eh)) == frame
        want = "declared" if declared == "1" else "right" if right else "needs-correcting"
        got = check[file]["outcome"]
        shown = None
        if got == "declared":
            m = re.match(r"shown at (\d+)x(\d+) ", check[file]["reason"] or "")
            shown = (int(m.group(1)), int(m.group(2))) if m else None
        def fail(what):
            failures.append("%s: %s" % (name, what))
        if got != want:
            fail("the engine says %s, the table %s" % (got, want))
        if declared == "1" and shown != (int(sw), int(sh)):
            fail("the engine says shown at %s, the table %sx%s" % (shown, sw, sh))
        # What the browser shows: what the engine says, except that Chromium
        # takes no centimetres; and what it was found to show before.
        engine_view = frame if unit == "3" or got != "declared" else shown
        if before[file] != engine_view:
            fail("chromium shows %s, the engine's verdict means %s" % (before[file], engine_view))
        if before[file] != (int(cw), int(ch)):
            fail("chromium shows %s, it was found to show %sx%s" % (before[file], cw, ch))
        # After the correction.
        kept = got in ("declared", "right")
        if corrected[file]["outcome"] != ("corrected" if not kept else got):
            fail("correct says %s" % corrected[file]["outcome"])
        same = filecmp.cmp(os.path.join(work, "before", file), os.path.join(work, "after", file), shallow=False)
        if same != kept:
            fail("the file was %s" % ("left as it was" if same else "changed"))
        if recheck[file]["outcome"] != (got if kept else "right"):
            fail("checked again it is %s" % recheck[file]["outcome"])
        if after[file] != (before[file] if kept else frame):
            fail("after the correction chromium shows %s" % (after[file],))
        print("%-28s %-16s %-11s %-11s %-11s" % (name, got, "%dx%d" % shown if shown else "-",
                                                "%sx%s" % before[file], "%sx%s" % after[file]))
if failures:
    print("\nbrowser-check: %d difference(s):" % len(failures), file=sys.stderr)
    for f in failures:
        print("  " + f, file=sys.stderr)
    sys.exit(1)
print("\nbrowser-check: the engine and chromium agree on every case")
PY
