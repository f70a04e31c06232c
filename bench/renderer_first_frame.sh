#!/usr/bin/env bash
# Time to the first frame with each of the window's two backends: OpenGL 3, and OpenGL 2 where
# Mesa is told to offer 2.1 only (MESA_GL_VERSION_OVERRIDE), for the Linux program under Xvfb and
# the Windows program under Wine, on private X servers with Mesa's software OpenGL.
#
# Usage: bench/renderer_first_frame.sh [LINUX_BUILD] [ROUNDS]
#   (LINUX_BUILD holds src/zovezavorarovero, build/test-plain by default; the Windows program is
#   build/windows/ZovezaVorarovero.exe, after scripts/build-windows and scripts/test-windows)
#
# Measured: from launch until the program's item map (ZV_ITEM_MAP) first exists, which it writes
# right after its first frame is on the screen, polled every 5 ms; the median of the rounds, the
# two backends alternating. Under Wine each start is against a running wineserver.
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
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# Starts the program (the rest of the arguments) with GL version $1 (empty: Mesa's own), prints
# the milliseconds until its first frame, and ends it.
first_frame_ms() {
  local version=$1
  shift
  local map="$work/items.txt"
  rm -rf "$map" "$work/data"
  mkdir -m 700 "$work/data"
  local start
  start=$(now_ns)
  MESA_GL_VERSION_OVERRIDE=$version MESA_GLSL_VERSION_OVERRIDE=${version:+120} \
    ZV_ITEM_MAP=$map_name XDG_DATA_HOME="$work/data" LOCALAPPDATA=$data_name "$@" \
    >/dev/null 2>&1 &
  program=$!
  local limit=$((start + 60000000000))
  until [ -e "$map" ]; do
    [ "$(now_ns)" -lt "$limit" ] || fail "no first frame within 60 s"
    sleep 0.005
  done
  echo $((($(now_ns) - start) / 1000000))
  local expected=opengl3
  [ -z "$version" ] || expected=opengl2
  grep -qx "renderer $expected" "$map" || fail "the first frame was not drawn with $expected"
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=
}

for system in linux windows; do
  if [ "$system" = linux ]; then
    map_name="$work/items.txt" data_name=
    run=("$linux_exe")
  else
    map_name=$(windows_path "$work/items.txt") data_name=$(windows_path "$work/data")
    run=(wine "$exe")
    first_frame_ms "" "${run[@]}" >/dev/null  # the first start after the server's, not counted
  fi
  : >"$work/opengl3" && : >"$work/opengl2"
  for _ in $(seq "$rounds"); do
    first_frame_ms "" "${run[@]}" >>"$work/opengl3"
    first_frame_ms 2.1 "${run[@]}" >>"$work/opengl2"
  done
  echo "$system: first frame with OpenGL 3 $(median <"$work/opengl3") ms," \
    "with OpenGL 2 $(median <"$work/opengl2") ms (medians of $rounds)"
done
