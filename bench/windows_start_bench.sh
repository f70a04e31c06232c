#!/usr/bin/env bash
# Start-up of the Windows program under Wine against a bare GLFW window built the same way
# (bench/windows: bench/bare_window.cpp with the MinGW-w64 toolchain and the GLFW of
# scripts/windows-deps), on one private X server with Mesa's software OpenGL.
#
# Usage: bench/windows_start_bench.sh [ROUNDS] [LINUX_BUILD]
#        (after scripts/build-windows and scripts/test-windows; LINUX_BUILD, default build/dev,
#        holds bench/first_picture)
# ZV_BENCH_DISPLAY fixes the X server's display number (default: one it picks).
#
# Measured: time from launch until the window's first picture is drawn (bench/first_picture: a
# window not drawn yet is black), and until it is mapped, as the medians of the rounds with
# every round, the two programs alternating. Both start against a running wineserver, as every
# start but the first after logging in does on Windows; one start of each before the rounds is
# not counted. Also reported: the size of each executable (the program's release carries no
# symbol table).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
linux_build=${2:-$root/build/dev}
exe="$root/build/windows/ZovezaVorarovero.exe"
deps="$root/build/windows-deps/prefix"
bench_build="$root/build/windows-bench"
watch="$linux_build/bench/first_picture"
source "$root/tests/support/windows/wine_display.sh"
[ -f "$exe" ] || fail "no $exe: run scripts/build-windows first"
[ -x "$watch" ] || fail "no $watch: build the project first"
wine_display_number=${ZV_BENCH_DISPLAY:-}

cmake -S "$root/bench/windows" -B "$bench_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DZV_WINDOWS_DEPS="$deps" >/dev/null
cmake --build "$bench_build" >/dev/null
bare="$bench_build/bare_window.exe"

wine_display_start
# Fails when a server for this prefix is running already, which serves as well.
wineserver -p || true

now_ns() { date +%s%N; }

# Starts one program, sets `mapped_ms` and `picture_ms` to the times until its window (by title)
# was mapped and had drawn its first picture, and ends it.
start_to_window() {  # title, program, arguments...
  local title=$1
  shift
  rm -rf "$work/data"
  mkdir -m 700 "$work/data"
  local start times
  start=$(now_ns)
  LOCALAPPDATA=$(windows_path "$work/data") wine "$@" >/dev/null 2>&1 &
  program=$!
  times=$("$watch" "$title" "$start") || fail "no picture of \"$title\" within 30 s"
  mapped_ms=$(echo "$times" | sed -n 's/.*mapped_ms=\([0-9]*\).*/\1/p')
  picture_ms=$(echo "$times" | sed -n 's/.*picture_ms=\([0-9]*\).*/\1/p')
  kill "$program"
  wait "$program" 2>/dev/null || true
  program=
  local gone=$(($(now_ns) + 10000000000))
  while xdotool search --name "^$title\$" >/dev/null 2>&1 && [ "$(now_ns)" -lt "$gone" ]; do
    sleep 0.05
  done
}

median() { tr ' ' '\n' | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

start_to_window ZovezaVorarovero "$exe"
start_to_window bare "$bare" 30
load=$(cut -d' ' -f1-3 /proc/loadavg)
program_picture=() program_mapped=() bare_picture=() bare_mapped=()
for _ in $(seq 1 "$rounds"); do
  start_to_window ZovezaVorarovero "$exe"
  program_picture+=("$picture_ms") program_mapped+=("$mapped_ms")
  start_to_window bare "$bare" 30
  bare_picture+=("$picture_ms") bare_mapped+=("$mapped_ms")
done
difference() { awk -v a="$1" -v b="$2" 'BEGIN {print a - b}'; }
pm=$(echo "${program_picture[*]}" | median) bm=$(echo "${bare_picture[*]}" | median)
echo "rounds: $rounds, display $DISPLAY, Wine $(wine --version), Mesa software OpenGL, load $load"
echo "launch to first picture: program $pm ms (${program_picture[*]}), bare window $bm ms (${bare_picture[*]}), difference $(difference "$pm" "$bm") ms"
pm=$(echo "${program_mapped[*]}" | median) bm=$(echo "${bare_mapped[*]}" | median)
echo "launch to mapped window: program $pm ms (${program_mapped[*]}), bare window $bm ms (${bare_mapped[*]}), difference $(difference "$pm" "$bm") ms"
echo "size: program $(stat -c %s "$exe") bytes, bare window $(stat -c %s "$bare") bytes"
