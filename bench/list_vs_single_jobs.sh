#!/usr/bin/env bash
# Side by side, in turns: a page of three videos fetched as one list job (bench/run_job_cli on
# the page: one run of yt-dlp for the three) against three single jobs of the same videos, one
# after the other (three runs of yt-dlp), from a local HTTP server. Prints the median wall time
# of each and the median of the per-round ratios (list / three singles).
#
# Usage: bench/list_vs_single_jobs.sh [BUILD_DIR] [RUNS] [FORMAT] [YTDLP]
#        (defaults: build/dev, 5, mp4, /usr/bin/yt-dlp)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
runs=${2:-5}
format=${3:-mp4}
ytdlp=${4:-/usr/bin/yt-dlp}
cli="$build/bench/run_job_cli"
[ -x "$cli" ] || { echo "missing $cli: build the project first" >&2; exit 2; }

. "$root/bench/job_bench_home.sh"
job_bench_home "$ytdlp"

mkdir -p "$work/media"
for name in a b c; do
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i testsrc=duration=4:size=320x240:rate=25 -f lavfi -i sine=frequency=440:duration=4 \
    -map 0:v -map 1:a -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 128k \
    "$work/media/$name.mp4"
done
printf '%s' '<!DOCTYPE html><html><head><title>Liste</title></head><body>' \
  '<video src="a.mp4"></video><video src="b.mp4"></video><video src="c.mp4"></video>' \
  '</body></html>' >"$work/media/list.html"

python3 "$root/tests/support/media_server.py" "$work/media" >"$work/port" &
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
base="http://127.0.0.1:$(awk '/^PORT / { print $2 }' "$work/port")"

out="$work/out"
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
run() { "$cli" "$1" "$out" "$format" 2>"$work/cli.err" >/dev/null || { cat "$work/cli.err" >&2; exit 1; }; }
list=() singles=()
for i in $(seq 0 "$runs"); do
  rm -rf "$out"
  mkdir -p "$out"
  start=$(now_ms)
  run "$base/list.html"
  list_ms=$(( $(now_ms) - start ))
  [ "$(find "$out" -type f | wc -l)" -eq 3 ] || { echo "the list made no three files" >&2; exit 1; }

  rm -rf "$out"
  mkdir -p "$out"
  start=$(now_ms)
  for name in a b c; do run "$base/$name.mp4"; done
  singles_ms=$(( $(now_ms) - start ))
  # The first round warms the caches and is not counted.
  [ "$i" -eq 0 ] && continue
  list+=("$list_ms") singles+=("$singles_ms")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratios=()
for i in "${!list[@]}"; do ratios+=("$(awk -v a="${list[$i]}" -v b="${singles[$i]}" 'BEGIN { printf "%.4f", a / b }')"); done

echo "yt-dlp:               $("$ytdlp" --version), $format, $runs rounds (after one warm-up)"
echo "list of three:        $(median "${list[@]}") ms (median)"
echo "three single jobs:    $(median "${singles[@]}") ms (median)"
echo "ratio list/singles:   $(median "${ratios[@]}") (median of rounds)"
