#!/usr/bin/env bash
# Starts the Windows program (build/windows) under Wine with the accessibility text size at 150 %
# (HKCU\Software\Microsoft\Accessibility TextScaleFactor, as Windows' settings write it) on a
# 1600 × 1200 X server at 100 %: the whole screen grows with the text, so the window's first size
# is 980 × 620 at 150 %, 1470 × 930, and its footer's text is 1.5 times as wide. Runs in the Wine
# prefix of the Windows tests (scripts/test-windows), whose setting it takes back afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe="$root/build/windows/ZovezaVorarovero.exe"
wine_display_size=1600x1200
source "$root/tests/support/windows/wine_display.sh"
source "$root/tests/support/windows/own_folders.sh"
[ -f "$exe" ] || fail "no $exe: run scripts/build-windows first"
wine_display_start
text_key='HKCU\Software\Microsoft\Accessibility'
restore_text_size() {
  wine reg delete "$text_key" /v TextScaleFactor /f >/dev/null 2>&1 || true
  wine_display_cleanup
}
trap restore_text_size EXIT
wine reg add "$text_key" /v TextScaleFactor /t REG_DWORD /d 150 /f >/dev/null 2>&1 \
  || fail "the text size could not be set"
mkdir -p "$work/data" "$work/home"
item_map="$work/items.txt"
source "$root/tests/support/item_map.sh"
ZV_ITEM_MAP=$(windows_path "$item_map") start_with_own_folders "$exe" "$work/data" "$work/home" \
  >"$work/log" 2>&1
wait_for_named_window ZovezaVorarovero "$work/log"

window_size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'; }
# Wine's X window takes the size the program set before showing it a moment after it appears.
for _ in $(seq 300); do
  read -r width height < <(window_size)
  [ "$width" -eq 1470 ] && [ "$height" -eq 930 ] && break
  sleep 0.1
done
echo "text at 150 %: the window is ${width} x ${height}"
[ "$width" -eq 1470 ] && [ "$height" -eq 930 ] || fail "the window is $width x $height, not 1470 x 930"
wait_for_map "screen still"
# The footer's text, 104 pixels wide at 100 %, is as much larger: its box on the window's map
# is in the window's pixels.
item footer
echo "the footer: ${item_width} x ${item_height} at ${item_left}, ${item_top}"
[ "$item_width" -eq 156 ] || fail "the footer is $item_width pixels wide, not 156"
echo "Windows text size test passed"
