#!/usr/bin/env bash
# Start-up of the Windows program under Wine against a bare GLFW window built the same way
# (bench/windows: bench/bare_window.cpp with the MinGW-w64 toolchain and the GLFW of
# scripts/windows-deps), on one private X server with Mesa's software OpenGL.
#
# Usage: bench/windows_start_bench.sh [ROUNDS]   (after scripts/build-windows and scripts/test-windows)
#
# Measured: time from launch until the window is mapped, polled every 10 ms, as the median of the
# rounds, the two programs alternating. Both start against a program wineserver, as every start
# but the first after logging in does on Windows; one start of each before the rounds is not
# counted. Also reported: the size of each executable (the program's release carries no symbol
# table).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
exe="$root/build/windows/ZovezaVorarovero.exe"
deps="$root/build/windows-deps/prefix"
bench_build="$root/build/windows-bench"
source "$root/tests/support/windows/wine_display.sh"
[ -f "$exe" ] || fail "no $exe: run scripts/build-windows first"

cmake -S "$root/bench/windows" -B "$bench_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DZV_WINDOWS_DEPS="$deps" >/dev/null
cmake --build "$bench_build" >/dev/null
bare="$bench_build/bare_window.exe"

wine_display_start
# Fails when a server for this prefix is running already, which serves as well.
wineserver -p || true

now_ns() { date +%s%N; }

# Starts one program, sets `elapsed_ms` to the time until its window (by title) is mapped, and
# ends it.
start_to_window() {  # title, program, arguments...
  local title=$1
  shift
  rm -rf "$work/data"
  mkdir -m 700 "$work/data"
  local start
  start=$(now_ns)
  LOCALAPPDATA=$(windows_path "$work/data") wine "$@" >/dev/null 2>&1 &
  program=$!
  local limit=$((start + 30000000000))
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do
    [ "$(now_ns)" -lt "$limit" ] || fail "no window \"$title\" within 30 s"
    kill -0 "$program" 2>/dev/null || fail "\"$title\" ended without a window"
    sleep 0.01
  done
  elapsed_ms=$((($(now_ns) - start) / 1000000))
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
program_ms=()
bare_ms=()
for _ in $(seq 1 "$rounds"); do
  start_to_window ZovezaVorarovero "$exe"
  program_ms+=("$elapsed_ms")
  start_to_window bare "$bare" 30
  bare_ms+=("$elapsed_ms")
done
program_median=$(echo "${program_ms[*]}" | median)
bare_median=$(echo "${bare_ms[*]}" | median)
echo "rounds: $rounds, display $DISPLAY, Wine $(wine --version), Mesa software OpenGL"
echo "launch to mapped window: program $program_median ms (${program_ms[*]}), bare window $bare_median ms (${bare_ms[*]}), difference $(awk -v a="$program_median" -v b="$bare_median" 'BEGIN {print a - b}') ms"
echo "size: program $(stat -c %s "$exe") bytes, bare window $(stat -c %s "$bare") bytes"
