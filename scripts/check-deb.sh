#!/usr/bin/env bash
# Checks the Debian package as a user gets it: installs it with apt-get,
# compares what dpkg lists with what it must hold, starts the installed
# program as an ordinary user on a private Xvfb display until its main window
# shows and closes it with Escape, runs the installed command line program
# and its bash completion as that user, then purges the package and checks
# that nothing is left behind. Needs root (or sudo) and a package made by deb.sh;
# a quorvale package installed before is purged first.
#
# Usage: scripts/check-deb.sh [BUILD-DIR]    (default: build-pkg)
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
cd "$(dirname "$0")/.."
build=${1:-build-pkg}

shopt -s nullglob
debs=("$PWD/$build"/quorvale_*_amd64.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "check-deb.sh: expected one quorvale_*_amd64.deb in $build (scripts/deb.sh makes it)" >&2
  exit 1
fi
deb=${debs[0]}

as_root=()
[ "$(id -u)" = 0 ] || as_root=(sudo)
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q)
installed() { dpkg-query -W -f='${Status}' quorvale 2>/dev/null | grep -q 'install ok installed'; }
fail() { echo "check-deb.sh: $*" >&2; exit 1; }

tmp=$(mktemp -d)
xvfb=
program=
cleanup() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  if installed; then "${apt[@]}" purge quorvale >/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

if installed || dpkg-query -W quorvale >/dev/null 2>&1; then
  echo "Purging the quorvale package installed before"
  "${apt[@]}" purge quorvale
fi

# Everything under these folders before the package, to compare after it.
snapshot() { find /usr /etc /opt /var/lib/dpkg/info -xdev 2>/dev/null | LC_ALL=C sort; }
snapshot >"$tmp/before"

echo "== apt-get install $deb"
"${apt[@]}" install "$deb"
installed || fail "the package is not installed"

echo "== dpkg -L quorvale"
dpkg -L quorvale | tee "$tmp/listed"
while read -r path; do [ -d "$path" ] || echo "$path"; done <"$tmp/listed" | LC_ALL=C sort >"$tmp/files"
{
  echo /usr/bin/quorvale
  echo /usr/bin/quorvale-cli
  echo /usr/share/bash-completion/completions/quorvale-cli
  echo /usr/share/applications/quorvale.desktop
  echo /usr/share/doc/quorvale/changelog.gz
  echo /usr/share/doc/quorvale/copyright
  for size in 16 32 48 64 128 256; do echo "/usr/share/icons/hicolor/${size}x${size}/apps/quorvale.png"; done
  echo /usr/share/icons/hicolor/scalable/apps/quorvale.svg
  echo /usr/share/man/man1/quorvale.1.gz
  echo /usr/share/metainfo/invalid.quorvale.quorvale.metainfo.xml
  echo /usr/share/man/man1/quorvale-cli.1.gz
} | LC_ALL=C sort >"$tmp/expected"
diff -u "$tmp/expected" "$tmp/files" || fail "the package holds other files than expected (- expected, + listed)"
[ "$(command -v quorvale)" = /usr/bin/quorvale ] || fail "quorvale is not on the PATH"
[ "$(command -v quorvale-cli)" = /usr/bin/quorvale-cli ] || fail "quorvale-cli is not on the PATH"

echo "== the installed program's main window"
# An ordinary user runs it: the installed files must be readable by anyone.
as_user=()
if [ "$(id -u)" = 0 ]; then as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups); fi
start_xvfb "$tmp" || fail "no display"
(cd / && exec env -u QT_QPA_PLATFORM HOME=/nonexistent XDG_RUNTIME_DIR= "${as_user[@]}" quorvale) \
  >"$tmp/program.log" 2>&1 &
program=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quorvale$' | head -n1) ||
  fail "no Quorvale window within 30 s; the program said: $(cat "$tmp/program.log")"
echo "Window $window: $(xdotool getwindowname "$window"), $(xdotool getwindowgeometry "$window" | tail -n +2 | xargs)"
# Without a window manager the focus is given by hand; Escape ends the dialog
# and with it the program.
xdotool windowfocus --sync "$window"
xdotool key Escape
ends_within 10 "$program" || fail "the program did not end on Escape"
status=0
wait "$program" || status=$?
program=
[ "$status" = 0 ] || fail "the program ended with status $status: $(cat "$tmp/program.log")"
echo "Escape closed it; it ended with status 0"

echo "== the installed command line program"
# A folder the user may read, with a file that is no JPEG and one that is
# missing: each gets its line, the exit status says a file failed.
mkdir "$tmp/photos"
printf 'not a JPEG' >"$tmp/photos/a.jpg"
chmod 755 "$tmp" "$tmp/photos"
chmod 644 "$tmp/photos/a.jpg"
status=0
(cd / && exec "${as_user[@]}" quorvale-cli check --json -r "$tmp/photos" "$tmp/photos/none.jpg") \
  >"$tmp/cli.out" 2>"$tmp/cli.err" || status=$?
cat "$tmp/cli.out" "$tmp/cli.err"
[ "$status" = 1 ] || fail "quorvale-cli ended with status $status, not 1"
grep -q '"outcome":"skipped"' "$tmp/cli.out" && grep -q '"outcome":"failed"' "$tmp/cli.out" ||
  fail "quorvale-cli did not report both files"
grep -q '^0 need correcting, 0 right, 1 skipped, 1 failed in ' "$tmp/cli.err" || fail "no summary"
"${as_user[@]}" quorvale-cli --version | grep -qx "quorvale-cli $(dpkg-query -W -f='${Version}' quorvale)" ||
  fail "quorvale-cli --version does not name the package's version"
# The completion, as bash-completion loads it, offers the commands.
words=$("${as_user[@]}" bash -c 'source /usr/share/bash-completion/bash_completion 2>/dev/null
  source /usr/share/bash-completion/completions/quorvale-cli
  COMP_WORDS=(quorvale-cli c); COMP_CWORD=1; COMP_LINE="quorvale-cli c"; COMP_POINT=${#COMP_LINE}
  _quorvale_cli quorvale-cli c quorvale-cli; echo "${COMPREPLY[*]}"')
[ "$words" = "check correct" ] || fail "the bash completion offers '$words', not 'check correct'"
echo "quorvale-cli: its lines, summary, exit status and version as expected; completion offers: $words"

echo "== apt-get purge quorvale"
"${apt[@]}" purge quorvale
installed && fail "the package is still installed"
dpkg-query -W quorvale >/dev/null 2>&1 && fail "dpkg still knows the package"
snapshot >"$tmp/after"
diff -u "$tmp/before" "$tmp/after" || fail "installing and purging changed these files (- before, + after)"
echo "Purged: nothing is left behind"
