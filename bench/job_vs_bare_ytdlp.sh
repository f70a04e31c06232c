#!/usr/bin/env bash
# Side by side, in turns: the DASH sample (separate video and audio streams, 10 fragments each)
# downloaded as MP4 through run_job (bench/run_job_cli) and through the bare yt-dlp command line
# with exactly the same arguments, from a local HTTP server. Prints the median wall time of
# each, the median of the per-pair ratios (job / bare), and the CPU time of the job's own
# threads (yt-dlp and ffmpeg not included) as a share of the job's wall time.
#
# Usage: bench/job_vs_bare_ytdlp.sh [BUILD_DIR] [RUNS]     (defaults: build/dev, 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
runs=${2:-10}
cli="$build/bench/run_job_cli"
[ -x "$cli" ] || { echo "missing $cli: build the project first" >&2; exit 2; }

. "$root/bench/job_bench_home.sh"
job_bench_home /usr/bin/yt-dlp

mkdir -p "$work/media/dash"
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i testsrc=duration=4:size=320x240:rate=25 -f lavfi -i sine=frequency=440:duration=4 \
  -map 0:v -map 1:a -c:v libx264 -preset ultrafast -pix_fmt yuv420p \
  -g 10 -keyint_min 10 -sc_threshold 0 -c:a aac -b:a 128k \
  -f dash -seg_duration 0.4 -use_template 1 -use_timeline 1 "$work/media/dash/manifest.mpd"

python3 "$root/tests/support/media_server.py" "$work/media" >"$work/port" &
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
url="http://127.0.0.1:$(awk '/^PORT / { print $2 }' "$work/port")/dash/manifest.mpd"

out="$work/out"
mapfile -t command < <("$cli" --command "$url" "$out" mp4)
tmp="$XDG_DATA_HOME/ZovezaVorarovero/tmp"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
bare=() job=() own=()
for i in $(seq 0 "$runs"); do
  rm -rf "$out" "$tmp"
  mkdir -p "$out" "$tmp"
  start=$(now_ms)
  "${command[@]}" >/dev/null 2>&1 || { echo "bare yt-dlp failed" >&2; exit 1; }
  bare_ms=$(( $(now_ms) - start ))

  rm -rf "$out" "$tmp"
  start=$(now_ms)
  "$cli" "$url" "$out" mp4 2>"$work/cli.err" || { cat "$work/cli.err" >&2; exit 1; }
  job_ms=$(( $(now_ms) - start ))
  # The first pair warms the caches and is not counted.
  [ "$i" -eq 0 ] && continue
  bare+=("$bare_ms") job+=("$job_ms")
  own+=("$(sed -n 's/.*own_percent=\([0-9.]*\).*/\1/p' "$work/cli.err")")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratios=()
for i in "${!bare[@]}"; do ratios+=("$(awk -v a="${job[$i]}" -v b="${bare[$i]}" 'BEGIN { printf "%.4f", a / b }')"); done

echo "runs:                 $runs pairs (after one warm-up pair)"
echo "bare yt-dlp wall:     $(median "${bare[@]}") ms (median)"
echo "run_job wall:         $(median "${job[@]}") ms (median)"
echo "wall ratio job/bare:  $(median "${ratios[@]}") (median of pairs; target <= 1.05)"
echo "own threads' CPU:     $(median "${own[@]}") % of the job's wall time (median; target < 2)"
