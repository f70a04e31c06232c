#!/usr/bin/env bash
# Time to the first frame with each of the window's renderers: OpenGL 3, OpenGL 2 where Mesa is
# told to offer 2.1 only (MESA_GL_VERSION_OVERRIDE), and for the Windows program Direct3D 11 as
# ZV_RENDERER names it (Wine's, drawn through Mesa's OpenGL 3), for the Linux program under Xvfb
# and the Windows program under Wine, on private X servers with Mesa's software OpenGL.
#
# Usage: bench/renderer_first_frame.sh [LINUX_BUILD] [ROUNDS]
#   (LINUX_BUILD holds src/zovezavorarovero, build/test-plain by default; the Windows program is
#   build/windows/ZovezaVorarovero.exe, after scripts/build-windows and scripts/test-windows)
#
# Measured: from launch until the program's item map (ZV_ITEM_MAP) first exists, which it writes
# right after its first frame is on the screen, polled every 5 ms; the median and the range of the
# rounds, the renderers taking turns. Under Wine each start is against a running wineserver.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=${1:-$root/build/test-plain}
rounds=${2:-5}
linux_exe="$linux_build/src/zovezavorarovero"
exe="$root/build/windows/ZovezaVorarovero.exe"
source "$root/tests/support/windows/wine_display.sh"
[ -x "$linux_exe" ] || fail "no $linux_exe"
[ -f "$exe" ] || fail "no $exe: run scripts/build-windows first"
wine_display_start
wineserver -p || true

now_ns() { date +%s%N; }
# The median of the numbers read, with their range: "median ms (least–most)".
median() { sort -n | awk '{v[NR] = $1} END {printf "%d ms (%d–%d)\n", v[int((NR + 1) / 2)], v[1], v[NR]}'; }

# Starts the program (the rest of the arguments) with renderer $1 (opengl3, opengl2: OpenGL 2.1
# only, d3d11: named by ZV_RENDERER), prints the milliseconds until its first frame, and ends it.
first_frame_ms() {
  local expected=$1 version= forced=
  shift
  [ "$expected" != opengl2 ] || version=2.1
  [ "$expected" != d3d11 ] || forced=d3d11
  local map="$work/items.txt"
  rm -rf "$map" "$work/data"
  mkdir -m 700 "$work/data"
  local start
  start=$(now_ns)
  MESA_GL_VERSION_OVERRIDE=$version MESA_GLSL_VERSION_OVERRIDE=${version:+120} \
    ZV_RENDERER=$forced ZV_ITEM_MAP=$map_name XDG_DATA_HOME="$work/data" \
    LOCALAPPDATA=$data_name "$@" >/dev/null 2>&1 &
  program=$!
  local limit=$((start + 60000000000))
  until [ -e "$map" ]; do
    [ "$(now_ns)" -lt "$limit" ] || fail "no first frame within 60 s"
    sleep 0.005
  done
  echo $((($(now_ns) - start) / 1000000))
  grep -qx "renderer $expected" "$map" || fail "the first frame was not drawn with $expected"
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=
}

for system in linux windows; do
  if [ "$system" = linux ]; then
    map_name="$work/items.txt" data_name=
    run=("$linux_exe")
    renderers=(opengl3 opengl2)
  else
    map_name=$(windows_path "$work/items.txt") data_name=$(windows_path "$work/data")
    run=(wine "$exe")
    renderers=(opengl3 opengl2 d3d11)
    first_frame_ms opengl3 "${run[@]}" >/dev/null  # the first start after the server's, not counted
  fi
  for renderer in "${renderers[@]}"; do : >"$work/$renderer"; done
  for _ in $(seq "$rounds"); do
    for renderer in "${renderers[@]}"; do
      first_frame_ms "$renderer" "${run[@]}" >>"$work/$renderer"
    done
  done
  line="$system: first frame (medians of $rounds)"
  for renderer in "${renderers[@]}"; do
    line="$line, $renderer $(median <"$work/$renderer")"
  done
  echo "$line"
done
