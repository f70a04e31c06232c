#!/usr/bin/env bash
# Starts the Windows program (build/windows) under Wine at 150 % (144 DPI) on a 1600 × 900 X
# server, where its first size, 980 × 620 at that scale, is 1470 × 930: taller than the screen.
# The window must lie wholly on the screen, frame included, at its full width and at least its
# minimum height (500 at 150 %), and its icons are those of that scale. Runs in the Wine prefix of the Windows tests
# (scripts/test-windows), whose scale it sets for the run and takes back afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe="$root/build/windows/ZovezaVorarovero.exe"
wine_display_size=1600x900
source "$root/tests/support/windows/wine_display.sh"
source "$root/tests/support/windows/own_folders.sh"
[ -f "$exe" ] || fail "no $exe: run scripts/build-windows first"
wine_display_start
scale_key='HKCU\Control Panel\Desktop'
restore_scale() {
  wine reg delete "$scale_key" /v LogPixels /f >/dev/null 2>&1 || true
  wine_display_cleanup
}
trap restore_scale EXIT
wine reg add "$scale_key" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 \
  || fail "the scale could not be set"
mkdir -p "$work/data" "$work/home"
start_with_own_folders "$exe" "$work/data" "$work/home" >"$work/log" 2>&1

window=
for _ in $(seq 300); do
  window=$(xdotool search --name '^ZovezaVorarovero$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  kill -0 "$program" 2>/dev/null || fail "the program ended without a window: $(cat "$work/log")"
  sleep 0.1
done
[ -n "$window" ] || fail "no window within 30 s"
# The X window is the client area; Wine keeps the frame's room around it (its title bar above).
geometry() {
  xwininfo -id "$window" | awk '
    /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
fits() { [ "$top" -ge 0 ] && [ $((top + height)) -le 900 ] && [ $((left + width)) -le 1600 ]; }
# Wine's X window takes the size the program set before showing it a moment after it appears.
for _ in $(seq 300); do
  read -r left top width height < <(geometry)
  fits && break
  sleep 0.1
done
echo "at 150 % on 1600 x 900: the window is ${width} x ${height} at ${left}, ${top}"
fits || fail "the window reaches past the screen"
[ "$width" -eq 1470 ] || fail "the window is $width wide, not 1470"
[ "$height" -ge 750 ] || fail "the window is $height high, below its minimum of 750"
# At 150 % Windows draws the window's small icon at 24 pixels and its large one at 48: each of
# its own size, so xprop draws no pixel between black and white as a shade. Wine hands them on
# to X a moment after the window appears.
crisp_icons() {
  icons=$(xprop -id "$window" _NET_WM_ICON)
  grep -q "Icon (24 x 24)" <<<"$icons" && grep -q "Icon (48 x 48)" <<<"$icons" \
    && ! grep -q '[░▒▓]' <<<"$icons"
}
for _ in $(seq 100); do
  crisp_icons && break
  sleep 0.1
done
echo "window icons at 150 %: $(grep -o 'Icon ([0-9]* x [0-9]*)' <<<"$icons" | tr '\n' ' ')"
crisp_icons || fail "the window's icons are not 24 and 48 pixels, each unblurred: $icons"
echo "Windows scaled window test passed"
