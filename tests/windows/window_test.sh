#!/usr/bin/env bash
# Starts the Windows program (build/windows) under Wine on a private X server with a data folder
# of its own, and checks its window once the intro has ended:
#   - it shows what the Linux program shows in that state (docs/idle.png), but for the folder
#     line, which names each system's own download folder;
#   - it uses next to no processor time while idle, with the pointer outside the window and over
#     it (Wine posts a timer message to the window under the pointer every 400 ms), and shows no
#     frame then.
# What the window showed, and where it differed, are kept in build/windows/window-test; with
# ZV_SCREENSHOT_DIR set, the picture is also written there as windows-idle.png.
# Last, started without a display, it must fail as a GUI program does: one "Error: " line, status 1.
# With ZV_TEST_GL_VERSION=2.1 all of it holds for a driver without OpenGL 3, which the program
# draws on with its OpenGL 2 backend, and with ZV_TEST_RENDERER=d3d11 for the Direct3D 11
# renderer, which draws where no OpenGL backend starts (tests/support/windows/gl_version.sh).
# Runs in the Wine prefix of the Windows tests (scripts/test-windows).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe="$root/build/windows/ZovezaVorarovero.exe"
reference="$root/docs/idle.png"
# Differences allowed against the Linux picture: pixels further apart than the fuzz, outside the
# folder line. Antialiasing may differ by a few pixels; both builds rasterise the same fonts.
fuzz=30%
max_pixels=50
# Idle processor time allowed, in percent of one core, over each measurement. Wine's handling of
# its timer messages takes about 0.1 %; building frames on each of them, even without presenting
# one, takes about 0.45 %.
max_cpu_percent=0.3
idle_seconds=5

source "$root/tests/support/windows/wine_display.sh"
source "$root/tests/support/windows/own_folders.sh"
source "$root/tests/support/item_map.sh"
source "$root/tests/support/windows/gl_version.sh"
out="$root/build/windows/window-test"$gl_suffix
[ -f "$exe" ] || fail "no $exe: run scripts/build-windows first"
wine_display_start
gl_version_apply
rm -rf "$out"
mkdir -p "$out" "$work/data" "$work/home"

data=$(windows_path "$work/data")
item_map="$work/items.txt"
ZV_FRAME_LOG=$(windows_path "$work/frames.txt") ZV_ITEM_MAP=$(windows_path "$item_map") \
  start_with_own_folders "$exe" "$work/data" "$work/home" >"$out/log" 2>&1

# The visible one: where the driver refuses the first context, the window made for it is gone.
wait_for_named_window ZovezaVorarovero "$out/log"
read -r left top width height < <(xwininfo -id "$window" | awk '
  /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
  END {print x, y, w, h}')
read -r ref_width ref_height < <(identify -format '%w %h\n' "$reference")
# Without a window manager Wine draws no frame around the window: the X window is the client area.
[ "$width x $height" = "$ref_width x $ref_height" ] \
  || fail "the window is ${width}x${height}, the Linux picture ${ref_width}x${ref_height}"

pixels_apart() {  # the number of pixels of two pictures further apart than the fuzz
  # compare fails its exit status when the pictures differ; the count says by how much.
  { compare -metric AE -fuzz "$2" "$1" "$3" "${4:-null:}" 2>&1 >/dev/null || true; } \
    | awk '{printf "%d\n", $1}'
}

# The intro types the title and opens the row; it has ended once the screen is still.
pointer_away
wait_for_map "screen still"
wait_for_map "renderer $expected_renderer"
import -window "$window" "$out/idle.png"

# The icons Windows was handed for the window, the small and the large one at 100 %, as Wine
# hands them on to X: each at its own size, so xprop draws no pixel between black and white as a
# shade.
icons=$(xprop -id "$window" _NET_WM_ICON)
for size in 16 32; do
  grep -q "Icon ($size x $size)" <<<"$icons" || fail "no $size-pixel window icon: $(grep Icon <<<"$icons")"
done
! grep -q '[░▒▓]' <<<"$icons" || fail "a window icon is blurred: $icons"
echo "window icons: $(grep -o 'Icon ([0-9]* x [0-9]*)' <<<"$icons" | tr '\n' ' ')"
frames() { [ -f "$work/frames.txt" ] && wc -l <"$work/frames.txt" || echo 0; }
# The intro's frames are in the log; without them the idle's count below would prove nothing.
[ "$(frames)" -gt 0 ] || fail "the program wrote no frame log"
[ -n "${ZV_SCREENSHOT_DIR:-}" ] && [ -z "$gl_suffix" ] && cp "$out/idle.png" "$ZV_SCREENSHOT_DIR/windows-idle.png"

# The folder line ("DOSSIER", the folder, "[CHANGER]") names C:\users\... here and /tmp/... in
# the Linux picture, and its action lies where each folder ends: it is left out of the
# comparison, up to the footer.
item folder
mask_left=$item_left mask_top=$((item_top - 6)) mask_bottom=$((item_top + item_height + 6))
item footer
mask_right=$((item_left - 1))
masked() {
  convert "$1" -colorspace Gray -fill black \
    -draw "rectangle $mask_left,$mask_top $mask_right,$mask_bottom" "$2"
}
masked "$reference" "$work/reference.png"
masked "$out/idle.png" "$work/windows.png"
apart=$(pixels_apart "$work/reference.png" "$fuzz" "$work/windows.png" "$out/difference.png")
exact=$(pixels_apart "$work/reference.png" 0 "$work/windows.png")
echo "first screen against the Linux picture: $apart pixels apart by more than $fuzz, $exact differ at all (outside the folder line)"
[ "$apart" -le "$max_pixels" ] \
  || fail "the window differs from docs/idle.png in $apart pixels (see $out/difference.png)"
# The other renderers draw what the OpenGL 3 backend drew in the run before, to the pixel but for
# Direct3D's few pixels on edges (gl_version.sh).
first_run="$root/build/windows/window-test/idle.png"
if [ -n "$gl_suffix" ] && [ -f "$first_run" ]; then
  masked "$first_run" "$work/opengl3.png"
  exact=$(pixels_apart "$work/opengl3.png" 0 "$work/windows.png")
  echo "first screen against the OpenGL 3 backend's: $exact pixels differ (outside the folder line)"
  [ "$exact" -le "$edge_pixels" ] \
    || fail "the $expected_renderer screen differs from the OpenGL 3 one's in $exact pixels"
fi

# The program's own process, told from any other by the data folder in its environment.
process=
for candidate in $(pgrep -x ZovezaVorarover || true); do
  if tr '\0' '\n' <"/proc/$candidate/environ" 2>/dev/null | grep -qxF "LOCALAPPDATA=$data"; then
    process=$candidate
  fi
done
[ -n "$process" ] || fail "no process ZovezaVorarovero.exe with this test's data folder"

# On-processor nanoseconds of all the process's threads, from the scheduler's own counters:
# finer than the clock ticks of /proc/PID/stat, which an idle window's few milliseconds need.
cpu_ns() {
  { cat "/proc/$process"/task/*/schedstat 2>/dev/null || true; } | awk '{t += $1} END {printf "%d\n", t}'
}
measure_idle() {  # where the pointer is, the point to move it to
  # The frames for the move itself stay out of the measurement.
  xdotool mousemove "$2" "$3"
  wait_for_map "pointer up (none|$(($2 - left)) $(($3 - top)))"
  wait_for_map "screen still"
  local cpu0 frames0 cpu1 frames1 percent
  cpu0=$(cpu_ns) frames0=$(frames)
  sleep "$idle_seconds"
  cpu1=$(cpu_ns) frames1=$(frames)
  percent=$(awk -v t=$((cpu1 - cpu0)) -v s="$idle_seconds" 'BEGIN {printf "%.2f", t / s / 1e7}')
  echo "idle, pointer $1: $percent % of a core over $idle_seconds s, $((frames1 - frames0)) frames shown"
  awk -v p="$percent" -v max="$max_cpu_percent" 'BEGIN {exit !(p <= max)}' \
    || fail "idle with the pointer $1 uses $percent % of a core (at most $max_cpu_percent %)"
  [ $((frames1 - frames0)) -eq 0 ] || fail "idle with the pointer $1 shows frames"
}
measure_idle outside 1270 790
measure_idle "over the window" $((left + width / 2)) $((top + height * 3 / 4))

# Without an X display Wine can make no window: the program says why in one line on standard
# error and ends with status 1.
status=0
env -u DISPLAY timeout 60 wine "$exe" >"$out/no-display.out" 2>"$out/no-display.err" || status=$?
[ "$status" -eq 1 ] || fail "without a display the program ended with status $status, not 1"
[ ! -s "$out/no-display.out" ] || fail "without a display the program wrote to standard output"
[ "$(wc -l <"$out/no-display.err")" -eq 1 ] && grep -q '^Error: .' "$out/no-display.err" \
  || fail "without a display standard error was not one \"Error: \" line: $(cat "$out/no-display.err")"
echo "without a display: $(cat "$out/no-display.err")"
echo "Windows window test passed"
