#!/usr/bin/env bash
# Drives the Windows program (build/windows) under Wine on a private X server as a user would,
# with xdotool, and with the window tests' stand-in yt-dlp.exe (tests/job/windows/ytdlp_stand_in.cpp)
# beside a copy of the program, where the program takes its tools from before any other place, so that
# nothing is installed and nothing leaves the machine:
#   - a link typed into the field and Enter: the done line of docs/done.png appears and the file
#     is in the folder of config.txt;
#   - a slow link and a press of the button while it runs: the title carries the percentage
#     while it runs; the cancel notice shows, the title is the plain one again and the panel
#     empties, yt-dlp.exe and the copy it started are gone, the job's scratch folder is removed
#     and no file is left;
#   - "[CHANGER]": the folder picker opens, titled in French and owned by the window, Escape
#     closes it, and the folder stays.
# The keyboard is a French one throughout, where Ctrl+A lies where a US keyboard has Q: the first
# link is typed over other text it selected. The controls are found, and each input held until
# the program has seen it, through the item map the program keeps (tests/support/item_map.sh).
# What the window showed is kept in build/windows/download-test, with a picture of the whole
# screen at a failure. Runs in the Wine prefix of the Windows tests (scripts/test-windows). With
# ZV_TEST_GL_VERSION=2.1 it runs on a driver without OpenGL 3, with ZV_TEST_RENDERER=d3d11 on the
# Direct3D 11 renderer (tests/support/windows/gl_version.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe="$root/build/windows/ZovezaVorarovero.exe"
stand_in="$root/build/windows/tests/zv_ytdlp_stand_in.exe"
reference="$root/docs/done.png"
# The link of docs/done.png, so that the field can be compared with it; nothing listens there,
# and the stand-in never connects anywhere.
link="http://127.0.0.1:39775/sample.mp4"
slow_link="http://127.0.0.1:39775/slow/long.mp4"

source "$root/tests/support/windows/wine_display.sh"
source "$root/tests/support/windows/own_folders.sh"
source "$root/tests/support/item_map.sh"
source "$root/tests/support/windows/gl_version.sh"
out="$root/build/windows/download-test"$gl_suffix
[ -f "$exe" ] || fail "no $exe: run scripts/build-windows first"
[ -f "$stand_in" ] || fail "no $stand_in: run scripts/build-windows first"
wine_display_start
gl_version_apply
# Before Wine starts: it takes the layout of the X server as the Windows one.
setxkbmap fr || fail "no French keyboard layout"
rm -rf "$out"
mkdir -p "$out"
started_s=$(date +%s)

# Keeps what the screen showed before failing.
fail_seen() {
  import -window root "$out/failure.png" 2>/dev/null || true
  fail "$* (the screen: $out/failure.png)"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
deadline() { echo $(($(now_ms) + $1 * 1000)); }

# The copy of the program with its tools, its data folder with config.txt naming the download
# folder and MP3.
with_stand_ins "$exe" "$stand_in"
scratch="$data/ZovezaVorarovero/tmp"
record="$work/grandchild"
item_map="$work/items.txt"

ZV_ITEM_MAP=$(windows_path "$item_map") ZV_STAND_IN_MODE=site ZV_STAND_IN_RECORD=$(windows_path "$record") \
  start_with_own_folders "$app/ZovezaVorarovero.exe" "$data" "$work/home" >"$out/log" 2>&1

wait_for_named_window ZovezaVorarovero "$out/log"
read -r left top < <(xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')

# A picture of the window as $work/NAME.png. A window being mapped or redrawn cannot always be
# read at once.
shot() {  # name
  local until_ms
  until_ms=$(deadline 10)
  until import -window "$window" "$work/$1.png" 2>"$work/import.log"; do
    [ "$(now_ms)" -lt "$until_ms" ] || fail "no picture of the window: $(cat "$work/import.log")"
    sleep 0.1
  done
}
# The number of pixels of region GEOMETRY (WxH+X+Y) further apart than FUZZ in two pictures.
region_apart() {  # picture, reference, geometry, fuzz
  convert "$1" -colorspace Gray -crop "$3" +repage "$work/region-a.png"
  convert "$2" -colorspace Gray -crop "$3" +repage "$work/region-b.png"
  # compare fails its exit status when the pictures differ; the count says by how much.
  { compare -metric AE -fuzz "$4" "$work/region-a.png" "$work/region-b.png" null: 2>&1 || true; } \
    | awk '{printf "%d\n", $1}'
}
# The box around the dark ink of region GEOMETRY, as "width height x y" inside it, or
# "0 0 0 0" when it has none. The muted grey of the secondary lines does not count.
ink_box() {  # picture, geometry
  convert "$1" -colorspace Gray -crop "$2" +repage -threshold 25% -negate -trim \
    -format '%w %h %X %Y\n' info:- 2>/dev/null | tr -d '+' | awk '$1 > 1 || $2 > 1 {print; f=1} END {if (!f) print "0 0 0 0"}'
}
# The intro types the title and opens the row; it has ended once the screen is still.
pointer_away
wait_for_map "screen still"
wait_for_map "renderer $expected_renderer"
shot idle
cp "$work/idle.png" "$out/idle.png"

# --- A download: the link, Enter, the done line, the file.
# Other text in the field first, which Ctrl+A must select for the link to replace it.
type_link "youtu.be/abcdef"
type_link "$link"
# The field shows the link as docs/done.png does (but for Direct3D's pixels on edges).
wait_for_map "screen still"
shot field
field_apart=$(region_apart "$work/field.png" "$reference" "$(item_geometry link)" 30%)
[ "$field_apart" -le "$edge_pixels" ] \
  || fail_seen "the field differs from docs/done.png in $field_apart pixels"
hold_key Return
wait_for_map "status done" 60
# Once the confetti has fallen, the done line is that of docs/done.png; a few pixels of
# antialiasing may differ.
wait_for_map "screen still"
shot done
cp "$work/done.png" "$out/done.png"
apart=$(region_apart "$work/done.png" "$reference" "$(item_geometry notice)" 30%)
[ "$apart" -le 10 ] || fail_seen "the done line differs from docs/done.png in $apart pixels"
echo "done line shown: $apart pixels apart from docs/done.png"
[ "$(ls -A "$folder")" = "sample.mp3" ] || fail "the folder holds \"$(ls -A "$folder")\", not sample.mp3"
[ "$(cat "$folder/sample.mp3")" = "video" ] || fail "sample.mp3 is not what yt-dlp.exe wrote"

# --- A cancel: the slow link, Enter, then the button while it runs.
# The stand-ins still running in this prefix, by their process ids: a Wine process that has
# ended stays a zombie until its parent, the system's first process, reaps it.
live_stand_ins() {
  local pid
  for pid in $(pgrep -x yt-dlp.exe || true); do
    [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = Z ] && continue
    # grep reads to the end: one that stopped at the match could end tr by SIGPIPE, and the
    # pipeline would fail.
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -xF "WINEPREFIX=$WINEPREFIX" >/dev/null \
      && echo "$pid"
  done
  return 0
}
part_files() { find "$scratch" -name '*.part' 2>/dev/null | wc -l; }
type_link "$slow_link"
hold_key Return
wait_for_map "status running" 20
until_ms=$(deadline 20)
until [ -s "$record" ] && [ "$(part_files)" -gt 0 ] && [ "$(live_stand_ins | wc -l)" -eq 2 ]; do
  [ "$(now_ms)" -lt "$until_ms" ] \
    || fail_seen "the slow download never ran (yt-dlp.exe and its copy: $(live_stand_ins | wc -l))"
  sleep 0.2
done
shot running
cp "$work/running.png" "$out/running.png"
# While it runs the window's title carries the bar's percentage.
until_ms=$(deadline 10)
until [[ "$(xdotool getwindowname "$window")" =~ ^[0-9]+\ %\ ·\ ZovezaVorarovero$ ]]; do
  [ "$(now_ms)" -lt "$until_ms" ] || fail_seen "the title is \"$(xdotool getwindowname "$window")\" while the job runs"
  sleep 0.1
done
echo "title while the job runs: $(xdotool getwindowname "$window")"

click_item button
clicked_ms=$(now_ms)
# The notice is shown for 1.6 s, then the panel is as empty as before the first download: a done
# or an error line would stay. The notice is one short word centred on the notice line, and
# nothing else is on the panel then.
wait_for_map "status cancel.*" 20
notice=
gone_ms=
until_ms=$(deadline 20)
until map_shows "status idle" 0; do
  [ -z "$gone_ms" ] && [ "$(live_stand_ins | wc -l)" -eq 0 ] && gone_ms=$(now_ms)
  item notice
  shot after
  read -r width height x y < <(ink_box "$work/after.png" "$(item_geometry notice)")
  if [ "$height" -gt 8 ] && [ "$height" -lt 20 ] && [ "$width" -gt 30 ] && [ "$width" -lt 70 ] \
    && [ $((2 * x + width - item_width)) -ge -4 ] && [ $((2 * x + width - item_width)) -le 4 ]; then
    [ -z "$notice" ] && cp "$work/after.png" "$out/cancelled.png"
    notice=yes
  fi
  [ "$(now_ms)" -lt "$until_ms" ] || fail_seen "the cancel notice still shows 20 s after the press"
  sleep 0.05
done
[ -n "$notice" ] || fail_seen "no cancel notice after the press"
until [ -n "$gone_ms" ]; do
  [ "$(live_stand_ins | wc -l)" -eq 0 ] && gone_ms=$(now_ms)
  [ "$(now_ms)" -lt "$until_ms" ] || fail_seen "yt-dlp.exe or its copy still runs 20 s after the cancel: $(live_stand_ins)"
  sleep 0.05
done
wait_for_map "screen still"
shot after
read -r width height x y < <(ink_box "$work/after.png" "$(item_geometry panel)")
[ "$width" -eq 0 ] || fail_seen "the panel did not empty after the cancel notice"
echo "cancel: yt-dlp.exe and the copy it started gone $((gone_ms - clicked_ms)) ms after the press"
[ -z "$(ls -A "$scratch" 2>/dev/null)" ] || fail "the scratch folder is left: $(find "$scratch")"
[ "$(xdotool getwindowname "$window")" = ZovezaVorarovero ] \
  || fail "after the cancel the title is \"$(xdotool getwindowname "$window")\""
[ "$(ls -A "$folder")" = "sample.mp3" ] || fail "after the cancel the folder holds \"$(ls -A "$folder")\""

# --- The folder picker: opened from "[CHANGER]", closed with Escape, the folder unchanged.
# The folder line: the label and the action after it, whose place depends on the folder's length.
folder_line() {
  item folder
  local line_left=$item_left line_top=$item_top
  item change
  [ "$item_top" -lt "$line_top" ] && line_top=$item_top
  echo "$((item_left + item_width - line_left))x$((item_height + 2 * (item_top - line_top)))+${line_left}+${line_top}"
}
pointer_away
wait_for_map "screen still"
shot folder-before
config_before=$(cat "$config")
press_item change
dialog=
until_ms=$(deadline 30)
while :; do
  dialog=$(xdotool search --onlyvisible --name . 2>/dev/null | grep -vx "$window" | head -n 1) || true
  [ -n "$dialog" ] && break
  [ "$(now_ms)" -lt "$until_ms" ] || fail_seen "no folder picker within 30 s of the click"
  sleep 0.1
done
title=$(xdotool getwindowname "$dialog")
echo "folder picker opened: \"$title\""
[ "$title" = "CHOISIR LE DOSSIER" ] || fail_seen "the folder picker is titled \"$title\""
# Owned by the program's window: Wine marks the dialog's X window as transient for it.
owner=$(xprop -id "$dialog" WM_TRANSIENT_FOR | awk '$NF ~ /^0x[0-9a-f]+$/ {print $NF}')
[ -n "$owner" ] && [ "$((owner))" -eq "$window" ] \
  || fail_seen "the folder picker does not belong to the window: $(xprop -id "$dialog" WM_TRANSIENT_FOR)"
import -window root "$out/picker.png"
xdotool windowfocus --sync "$dialog"
xdotool key Escape
until_ms=$(deadline 30)
while xdotool search --onlyvisible --name . 2>/dev/null | grep -vx "$window" >/dev/null; do
  [ "$(now_ms)" -lt "$until_ms" ] || fail_seen "the folder picker still shows 30 s after Escape"
  sleep 0.1
done
pointer_away
wait_for_map "screen still"
shot folder-after
apart=$(region_apart "$work/folder-after.png" "$work/folder-before.png" "$(folder_line)" 0)
[ "$apart" -eq 0 ] || fail_seen "the folder line changed after Escape ($apart pixels)"
[ "$(cat "$config")" = "$config_before" ] || fail "config.txt changed after Escape: $(cat "$config")"
[ ! -e "$data/ZovezaVorarovero/bin" ] || fail "the program installed tools: $(ls -A "$data/ZovezaVorarovero/bin")"
echo "Windows download test passed in $(($(date +%s) - started_s)) s"
