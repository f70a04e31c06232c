#!/usr/bin/env bash
# Unpacks the Windows zip that scripts/package made into a fresh folder, checks what it holds,
# and starts the program from there under Wine on a private X server until its window appears.
# Runs after the Windows build, in the Wine prefix of its tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(ls "$root"/dist/ZovezaVorarovero-*-windows.zip)
source "$root/tests/package/published_sum.sh"
check_published_sum "$zip"
source "$root/tests/support/windows/wine_display.sh"
source "$root/tests/support/windows/own_folders.sh"
wine_display_start

unzip -q "$zip" -d "$work/unpacked"
[ "$(cd "$work/unpacked" && ls | sort | tr '\n' ' ')" = "LISEZ-MOI.txt ZovezaVorarovero.exe " ] \
  || fail "the zip holds $(ls "$work/unpacked")"
grep -q "yt-dlp" "$work/unpacked/LISEZ-MOI.txt" || fail "LISEZ-MOI.txt says nothing of yt-dlp"

# A data folder of its own, so that nothing of an earlier run is used.
mkdir -p "$work/data" "$work/home"
start_with_own_folders "$work/unpacked/ZovezaVorarovero.exe" "$work/data" "$work/home" \
  >"$work/log" 2>&1
for _ in $(seq 1 150); do
  if xdotool search --name '^ZovezaVorarovero$' >/dev/null 2>&1; then
    echo "Windows zip test passed: $(basename "$zip")"
    exit 0
  fi
  kill -0 "$program" 2>/dev/null || break
  sleep 0.2
done
fail "the unpacked program showed no window: $(cat "$work/log")"
