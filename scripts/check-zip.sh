#!/usr/bin/env bash
# Checks the Windows zip made by win-zip.sh: one folder with quorvale.exe,
# quorvale-cli.exe, README.txt and LICENSE.txt (Windows line ends); both
# programs without debug information, the dialog program with its
# application manifest, the command line program a console program.
#
# Usage: scripts/check-zip.sh [BUILD-DIR]    (default: build-win-pkg)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win-pkg}
fail() { echo "check-zip.sh: $*" >&2; exit 1; }

shopt -s nullglob
zips=("$PWD/$build"/quorvale-*-win64.zip)
[ ${#zips[@]} -eq 1 ] || fail "expected one quorvale-*-win64.zip in $build (scripts/win-zip.sh makes it)"
zip=${zips[0]}
name=$(basename "$zip" .zip)
version=${name#quorvale-}
version=${version%-win64}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && cmake -E tar xf "$zip")

echo "== $(basename "$zip")"
(cd "$tmp" && find . -type f -printf '%10s  %P\n' | LC_ALL=C sort -k2)
diff <(cd "$tmp" && find . -type f -printf '%P\n' | LC_ALL=C sort) \
     <(printf '%s\n' "$name/LICENSE.txt" "$name/README.txt" "$name/quorvale-cli.exe" "$name/quorvale.exe") ||
  fail "the zip holds other files than $name/{quorvale.exe,quorvale-cli.exe,README.txt,LICENSE.txt}"

dir=$tmp/$name
for text in README.txt LICENSE.txt; do
  if [ "$(grep -c $'\r$' "$dir/$text")" != "$(wc -l <"$dir/$text")" ] ||
     [ -n "$(tail -c1 "$dir/$text" | tr -d '\n')" ]; then
    fail "$text has lines that do not end in CR LF"
  fi
done
cmp -s <(tr -d '\r' <"$dir/LICENSE.txt") LICENSE || fail "LICENSE.txt is not LICENSE"

for program in quorvale.exe quorvale-cli.exe; do
  sections=$(x86_64-w64-mingw32-objdump -h "$dir/$program" | awk '$2 ~ /^\./ { print $2 }')
  if grep -q '^\.debug' <<<"$sections"; then fail "$program carries debug information"; fi
  [ -z "$(x86_64-w64-mingw32-nm "$dir/$program" 2>/dev/null)" ] || fail "$program still has its symbols"
  echo "$program: $(wc -c <"$dir/$program") bytes, sections $(xargs <<<"$sections"), no debug information"
done
subsystem() { x86_64-w64-mingw32-objdump -p "$dir/$1" | awk '$1 == "Subsystem" { print $2 }'; }
[ "$(subsystem quorvale-cli.exe)" = 00000003 ] || fail "quorvale-cli.exe is no console program"
[ "$(subsystem quorvale.exe)" = 00000002 ] || fail "quorvale.exe is no windows program"
echo "quorvale-cli.exe: console subsystem; quorvale.exe: windows subsystem"

exe=$dir/quorvale.exe

# The manifest, read back from the program's resources.
x86_64-w64-mingw32-windres -i "$exe" -O rc >"$tmp/resources.rc"
manifest=$(awk '/^1 24 /,/^END/' "$tmp/resources.rc")
[ -n "$manifest" ] || fail "quorvale.exe has no manifest (resource 1 of type 24)"
for want in 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' \
            "version=\"\"$version\"\"" 'level=""asInvoker""' '>PerMonitorV2, System<' '>true<' \
            '>true</longPathAware>' \
            '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' '{e2011457-1546-43c5-a5fe-008deee3d3f0}'; do
  grep -qF -- "$want" <<<"$manifest" || fail "the manifest lacks $want"
done
echo "quorvale.exe: $(wc -c <"$exe") bytes, sections $(xargs <<<"$sections"), no debug information;"
echo "manifest: common controls 6.0, per-monitor (v2) DPI awareness with system fallback, asInvoker, Vista to 11,"
echo "long paths"
