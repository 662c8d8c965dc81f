#!/usr/bin/env bash
# Checks the Windows installer made by win-zip.sh as a user meets it, under
# Wine in a throw-away prefix on a private Xvfb display: a silent install;
# the programs (quorvale.exe and the console program quorvale-cli.exe), the
# README and licence (the zip's own bytes) and the
# uninstaller in %LOCALAPPDATA%\Programs\Quorvale; the Start menu and "Send
# to" entries; the entry in the list of installed programs with its version,
# publisher and uninstaller; the installed program started from its Start
# menu entry until its main window shows, and closed with Escape; a silent
# uninstall; then nothing left of what the install made: no file, shortcut or
# folder in the prefix, no change in the user's registry or the machine's
# software keys.
#
# The one thing allowed to stay is NSIS's copy of the uninstaller in %TEMP%
# (~nsu*.tmp): an uninstaller cannot delete the file it runs from, so it runs
# a copy there, which Windows removes at a restart only for administrators.
#
# Usage: scripts/check-installer.sh [BUILD-DIR]    (default: build-win-pkg)
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/.."
build=${1:-build-win-pkg}
fail() { echo "check-installer.sh: $*" >&2; exit 1; }

shopt -s nullglob
setups=("$PWD/$build"/quorvale-*-win64-setup.exe)
[ ${#setups[@]} -eq 1 ] || fail "expected one quorvale-*-win64-setup.exe in $build (scripts/win-zip.sh makes it)"
setup=${setups[0]}
zips=("$PWD/$build"/quorvale-*-win64.zip)
[ ${#zips[@]} -eq 1 ] || fail "expected the zip beside the installer in $build"
name=$(basename "$setup" -setup.exe)
version=${name#quorvale-}
version=${version%-win64}

# Run as root, Wine runs as "nobody" (wine-run.sh): its folders must be its own.
tmp=$(mktemp -d)
chmod 755 "$tmp"
out=$tmp/out
mkdir "$out"
if [ "$(id -u)" = 0 ]; then chown nobody:nogroup "$out"; fi
cp "$setup" "$tmp/"
wine_dir=$tmp/wine
run() { bash "$here/wine-run.sh" "$wine_dir" "$@"; }
xvfb=
program=
cleanup() {
    if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
    if [ -d "$wine_dir/prefix" ]; then run wineserver -k 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

(cd "$tmp" && cmake -E tar xf "${zips[0]}")
zipped=$tmp/$name

echo "== A new Wine prefix"
run wineboot --init >/dev/null 2>&1
run wineserver -w
# Windows folders as the prefix's Unix paths.
unix() { run winepath -u "$(run cmd /c "echo $1" | tr -d '\r')" | tr -d '\r'; }
local_app=$(unix '%LOCALAPPDATA%')
start_menu=$(unix '%APPDATA%')/Microsoft/Windows/Start\ Menu/Programs
send_to=$(unix '%APPDATA%')/Microsoft/Windows/SendTo
installed=$local_app/Programs/Quorvale
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvale'

# What is there before: every path in the prefix and the home folder Wine
# uses, and the registry (the machine's part only under Software: Wine
# rewrites its hardware keys at every start).
snapshot() {
    (cd "$wine_dir" && find . -xdev ! -path './prefix/drive_c/users/*/Temp/~nsu*' | LC_ALL=C sort) \
        >"$out/$1.files"
    run reg export HKCU "$(run winepath -w "$out/$1.hkcu.reg" | tr -d '\r')" /y >/dev/null
    run reg export 'HKLM\Software' "$(run winepath -w "$out/$1.hklm.reg" | tr -d '\r')" /y >/dev/null
}
snapshot before

echo "== $(basename "$setup") /S"
run "$tmp/$(basename "$setup")" /S || fail "the silent install failed with status $?"
run wineserver -w
diff <(cd "$installed" && find . -type f | LC_ALL=C sort) \
     <(printf './%s\n' LICENSE.txt README.txt quorvale-cli.exe quorvale.exe uninstall.exe) ||
    fail "$installed holds other files than the programs, README.txt, LICENSE.txt and uninstall.exe"
for f in quorvale.exe quorvale-cli.exe README.txt LICENSE.txt; do
    cmp -s "$installed/$f" "$zipped/$f" || fail "the installed $f is not the zip's"
done
[ -f "$start_menu/Quorvale.lnk" ] || fail "no Start menu entry"
[ -f "$send_to/Quorvale.lnk" ] || fail "no \"Send to\" entry"
echo "Installed: $(cd "$installed" && ls | xargs), the zip's bytes; Start menu and Send to entries"

entry=$(run reg query "$key" | tr -d '\r') || fail "no entry in the list of installed programs"
echo "$entry"
value() { sed -n "s/^ *$1 *REG_[A-Z]* *//p" <<<"$entry"; }
win_installed=$(run winepath -w "$installed" | tr -d '\r')
[ "$(value DisplayName)" = Quorvale ] || fail "DisplayName is not Quorvale"
[ "$(value DisplayVersion)" = "$version" ] || fail "DisplayVersion is not $version"
[ "$(value Publisher)" = Quorvale ] || fail "no publisher"
[ "$(value UninstallString)" = "\"$win_installed\\uninstall.exe\"" ] || fail "UninstallString is not the uninstaller"
[ "$(value QuietUninstallString)" = "\"$win_installed\\uninstall.exe\" /S" ] ||
    fail "QuietUninstallString is not the uninstaller with /S"

echo "== The installed console program"
cli_version=$(run "$win_installed\\quorvale-cli.exe" --version | tr -d '\r') ||
    fail "the installed quorvale-cli.exe --version failed"
case $cli_version in *"$version"*) echo "$cli_version" ;; *) fail "quorvale-cli.exe --version says: $cli_version" ;; esac

echo "== The installed program, from its Start menu entry"
start_xvfb "$tmp" || fail "no display"
run start /wait /unix "$start_menu/Quorvale.lnk" >"$tmp/program.log" 2>&1 &
program=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Quorvale$' | head -n1) ||
    fail "no Quorvale window within 60 s: $(cat "$tmp/program.log")"
echo "Window $window: $(xdotool getwindowname "$window")"
xdotool windowfocus --sync "$window"
xdotool key Escape
ends_within 20 "$program" || fail "the program did not end on Escape"
status=0
wait "$program" || status=$?
program=
[ "$status" = 0 ] || fail "the program ended with status $status"
run wineserver -w
echo "Escape closed it; it ended with status 0"

echo "== uninstall.exe /S"
run "$win_installed\\uninstall.exe" /S || fail "the silent uninstall failed with status $?"
run wineserver -w
snapshot after
diff -u "$out/before.files" "$out/after.files" || fail "files or folders are left (- before, + after)"
for part in hkcu hklm; do
    cmp -s "$out/before.$part.reg" "$out/after.$part.reg" ||
        fail "the registry ($part) differs: $(diff <(iconv -f UTF-16 -t UTF-8 "$out/before.$part.reg") \
                                                  <(iconv -f UTF-16 -t UTF-8 "$out/after.$part.reg"))"
done
echo "Uninstalled: no file, shortcut, folder or registry key is left"
