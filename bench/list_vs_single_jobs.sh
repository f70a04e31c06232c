#!/usr/bin/env bash
# Side by side, in turns: a page of three videos fetched as one list job (bench/run_job_cli on
# the page: one run of yt-dlp for the three) against three single jobs of the same videos, one
# after the other (three runs of yt-dlp), from a local HTTP server; and, as their yardsticks,
# bare yt-dlp over the same page (one run) and over the same three links one by one, each with
# the very command and environment its job ran (recorded, see job_bench_home.sh). Prints the
# median wall time of each with its spread (lowest and highest) and the medians of the
# per-round ratios.
#
# Usage: bench/list_vs_single_jobs.sh [BUILD_DIR] [RUNS] [FORMAT] [YTDLP]
#        (defaults: build/dev, 5, mp4, /usr/bin/yt-dlp)
# ZV_BENCH_PORT fixes the media server's port (default: one the system picks).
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

python3 "$root/tests/support/media_server.py" --port "${ZV_BENCH_PORT:-0}" "$work/media" >"$work/port" &
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
base="http://127.0.0.1:$(awk '/^PORT / { print $2 }' "$work/port")"

out="$work/out"
tmp="$XDG_DATA_HOME/ZovezaVorarovero/tmp"
record_job_command list "$cli" "$base/list.html" "$out" "$format"
[ "$(find "$out" -type f | wc -l)" -eq 3 ] || { echo "the list made no three files" >&2; exit 1; }
for name in a b c; do record_job_command "$name" "$cli" "$base/$name.mp4" "$out" "$format"; done

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
run() { "$cli" "$1" "$out" "$format" 2>"$work/cli.err" >/dev/null || { cat "$work/cli.err" >&2; exit 1; }; }
fresh() { rm -rf "$out" "$tmp"; mkdir -p "$out"; }
time_list() {
  run "$base/list.html"
  [ "$(find "$out" -type f | wc -l)" -eq 3 ] || { echo "the list made no three files" >&2; exit 1; }
}
time_singles() { for name in a b c; do run "$base/$name.mp4"; done; }
time_bare_list() { replay_job_command list; }
time_bare_singles() { for name in a b c; do replay_job_command "$name"; done; }
sides=(list singles bare_list bare_singles)
list=() singles=() bare_list=() bare_singles=()
for i in $(seq 0 "$runs"); do
  # Each round begins with another side, so that none always runs after the same one.
  for k in 0 1 2 3; do
    side=${sides[$(( (i + k) % 4 ))]}
    fresh
    start=$(now_ms)
    "time_$side"
    printf -v "${side}_ms" %s $(( $(now_ms) - start ))
  done
  # The first round warms the caches and is not counted.
  [ "$i" -eq 0 ] && continue
  list+=("$list_ms") singles+=("$singles_ms") bare_list+=("$bare_list_ms")
  bare_singles+=("$bare_singles_ms")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { print low "-" high }'; }
line() {  # LABEL NAME
  local -n values=$2
  printf '%-36s %s ms (median; %s)\n' "$1" "$(median "${values[@]}")" "$(spread "${values[@]}")"
}
ratio_line() {  # LABEL NUMERATORS DENOMINATORS
  local -n a=$2 b=$3
  local r=() i
  for i in "${!a[@]}"; do r+=("$(awk -v a="${a[$i]}" -v b="${b[$i]}" 'BEGIN { printf "%.4f", a / b }')"); done
  printf '%-36s %s (median of rounds; %s)\n' "$1" "$(median "${r[@]}")" "$(spread "${r[@]}")"
}

echo "yt-dlp:                              $("$ytdlp" --version), $format, $runs rounds (after one warm-up), load $(cut -d' ' -f1-3 /proc/loadavg)"
line "list of three (job):" list
line "three single jobs:" singles
line "bare yt-dlp, the list's command:" bare_list
line "bare yt-dlp, the three commands:" bare_singles
ratio_line "list / three singles:" list singles
ratio_line "list job / bare list:" list bare_list
ratio_line "single jobs / bare singles:" singles bare_singles
ratio_line "list job / bare singles:" list bare_singles
