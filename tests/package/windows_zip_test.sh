#!/usr/bin/env bash
# Unpacks the Windows zip that scripts/package made into a fresh folder, checks what it holds,
# and starts the program from there under Wine on a private X server until its window appears.
# Runs after the Windows build, in the Wine prefix of its tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(ls "$root"/dist/ZovezaVorarovero-*-windows.zip)
work=$(mktemp -d)
server=
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

unzip -q "$zip" -d "$work/unpacked"
[ "$(cd "$work/unpacked" && ls | sort | tr '\n' ' ')" = "LISEZ-MOI.txt ZovezaVorarovero.exe " ] \
  || fail "the zip holds $(ls "$work/unpacked")"
grep -q "yt-dlp" "$work/unpacked/LISEZ-MOI.txt" || fail "LISEZ-MOI.txt says nothing of yt-dlp"

export WINEPREFIX="$root/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] || fail "no Wine prefix: run scripts/test-windows first"
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
read -r -t 20 -u "$display_fd" number || fail "Xvfb did not start"
# A data folder of its own, so that nothing of an earlier run is used.
DISPLAY=":$number" LOCALAPPDATA='C:\zv-zip-test' wine "$work/unpacked/ZovezaVorarovero.exe" \
  >"$work/log" 2>&1 &
program=$!
for _ in $(seq 1 150); do
  if DISPLAY=":$number" xdotool search --name '^ZovezaVorarovero$' >/dev/null 2>&1; then
    echo "Windows zip test passed: $(basename "$zip")"
    exit 0
  fi
  kill -0 "$program" 2>/dev/null || break
  sleep 0.2
done
fail "the unpacked program showed no window: $(cat "$work/log")"
