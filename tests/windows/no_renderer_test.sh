#!/usr/bin/env bash
# Starts the Windows program (build/windows) under Wine on a private X server without OpenGL (no
# GLX: Wine's OpenGL then has no pixel format at all, and its Direct3D, drawn with that OpenGL,
# no device), where none of its renderers can start: it must say so in a message box titled
# "ZovezaVorarovero" and one "Error: " line on standard error, and end with status 1 once the box
# is closed. It does so a second time told to draw with Direct3D 11 only (ZV_RENDERER), whose
# failure the line then gives. The screens with the box are kept in
# build/windows/no-renderer-test. Runs in the Wine prefix of the Windows tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe="$root/build/windows/ZovezaVorarovero.exe"
out="$root/build/windows/no-renderer-test"
wine_display_options="-extension GLX"
source "$root/tests/support/windows/wine_display.sh"
[ -f "$exe" ] || fail "no $exe: run scripts/build-windows first"
wine_display_start
rm -rf "$out"
mkdir -p "$out"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts the program with the environment $2..., and expects the box and a line starting with $1.
expect_box() {
  local line=$1
  shift
  env "$@" wine "$exe" >"$out/out" 2>"$out/err" &
  program=$!
  # The message box bears the program's name.
  wait_for_named_window ZovezaVorarovero "$out/err"
  box=$window
  # The line is written before the box shows, and the program waits for the box.
  grep -q "^Error: $line" "$out/err" \
    || fail "standard error holds no \"Error: $line\" line: $(cat "$out/err")"
  kill -0 "$program" 2>/dev/null || fail "the program did not wait for its box"
  import -window root "$out/box${1:+-${1%%=*}}.png" 2>/dev/null || true

  # Return presses the box's button once the box has the keyboard: pressed until the program ends.
  until_ms=$(($(now_ms) + 30000))
  while kill -0 "$program" 2>/dev/null; do
    [ "$(now_ms)" -lt "$until_ms" ] || fail "the box stays after Return"
    xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
    sleep 0.5
  done
  status=0
  wait "$program" || status=$?
  program=
  [ "$status" -eq 1 ] || fail "the program ended with status $status, not 1"
  [ "$(wc -l <"$out/err")" -eq 1 ] || fail "standard error is not one line: $(cat "$out/err")"
  [ ! -s "$out/out" ] || fail "the program wrote to standard output"
}

expect_box WGL
echo "without OpenGL: a message box, then status 1 with: $(cat "$out/err")"
expect_box "Direct3D 11" ZV_RENDERER=d3d11
echo "without OpenGL, Direct3D 11 only: a message box, then status 1 with: $(cat "$out/err")"
echo "Windows no-renderer test passed"
