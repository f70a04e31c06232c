#!/usr/bin/env bash
# The Windows program (build/windows) through a screen reader's eyes, under Wine on a private X
# server: the window tests' client (tests/app/windows/screen_reader_client.cpp) reads the tree
# the window gives through Active Accessibility (roles, names, states), puts a link in the field,
# picks MP3 and presses the download button through their default actions, and sees the done
# line; the file is then in the folder of config.txt. The tools are the window tests' stand-in
# yt-dlp.exe (tests/job/windows/ytdlp_stand_in.cpp) beside a copy of the program, so nothing is
# installed and nothing leaves the machine. Runs in the Wine prefix of the Windows tests
# (scripts/test-windows). What the client saw is kept in build/windows/screen-reader-test.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe="$root/build/windows/ZovezaVorarovero.exe"
stand_in="$root/build/windows/tests/zv_ytdlp_stand_in.exe"
client="$root/build/windows/tests/zv_screen_reader_client.exe"
# Nothing listens there, and the stand-in never connects anywhere.
link="http://127.0.0.1:39775/sample.mp4"

source "$root/tests/support/windows/wine_display.sh"
source "$root/tests/support/windows/own_folders.sh"
out="$root/build/windows/screen-reader-test"
for file in "$exe" "$stand_in" "$client"; do
  [ -f "$file" ] || fail "no $file: run scripts/build-windows first"
done
wine_display_start
rm -rf "$out"
mkdir -p "$out"

with_stand_ins "$exe" "$stand_in"

ZV_STAND_IN_MODE=site start_with_own_folders "$app/ZovezaVorarovero.exe" "$data" "$work/home" \
  >"$out/log" 2>&1
wait_for_named_window ZovezaVorarovero "$out/log"

status=0
wine "$client" "$link" >"$out/client.txt" 2>&1 || status=$?
# Wine's console ends lines with a carriage return.
tr -d '\r' <"$out/client.txt"
[ "$status" -eq 0 ] || { import -window root "$out/failure.png" 2>/dev/null || true; fail "the client failed ($status)"; }
grep -qx 'passed' <(tr -d '\r' <"$out/client.txt") || fail "the client did not finish"
[ "$(ls -A "$folder")" = "sample.mp3" ] || fail "the folder holds \"$(ls -A "$folder")\", not sample.mp3"
echo "Windows screen reader test passed"
