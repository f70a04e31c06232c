#!/usr/bin/env bash
# Side by side, in turns: a download through run_job (bench/run_job_cli) and through the bare
# yt-dlp command line with exactly the same arguments, from a local HTTP server. Prints the
# median wall time of each, the median of the per-pair ratios (job / bare), and the CPU time of
# the job's own threads (yt-dlp and ffmpeg not included) as a share of the job's wall time.
#
# SOURCE dash: the DASH sample (separate video and audio streams, 10 fragments each).
# SOURCE m4a: one M4A file of M4A_MINUTES minutes of audio (60 by default); with FORMAT wav the
# turns also time ffmpeg alone making the same WAV from the same file, the yardstick of a
# conversion, and print the job's ratio to it.
#
# Usage: bench/job_vs_bare_ytdlp.sh [BUILD_DIR] [RUNS] [FORMAT] [SOURCE]
#        (defaults: build/dev, 10, mp4, dash)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
runs=${2:-10}
format=${3:-mp4}
source=${4:-dash}
cli="$build/bench/run_job_cli"
[ -x "$cli" ] || { echo "missing $cli: build the project first" >&2; exit 2; }

. "$root/bench/job_bench_home.sh"
job_bench_home /usr/bin/yt-dlp

mkdir -p "$work/media/dash"
if [ "$source" = m4a ]; then
  seconds=$(( ${M4A_MINUTES:-60} * 60 ))
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=$seconds" \
    -c:a aac -b:a 128k "$work/media/audio.m4a"
  path=audio.m4a
else
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i testsrc=duration=4:size=320x240:rate=25 -f lavfi -i sine=frequency=440:duration=4 \
    -map 0:v -map 1:a -c:v libx264 -preset ultrafast -pix_fmt yuv420p \
    -g 10 -keyint_min 10 -sc_threshold 0 -c:a aac -b:a 128k \
    -f dash -seg_duration 0.4 -use_template 1 -use_timeline 1 "$work/media/dash/manifest.mpd"
  path=dash/manifest.mpd
fi

python3 "$root/tests/support/media_server.py" "$work/media" >"$work/port" &
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
url="http://127.0.0.1:$(awk '/^PORT / { print $2 }' "$work/port")/$path"

out="$work/out"
mapfile -t command < <("$cli" --command "$url" "$out" "$format")
tmp="$XDG_DATA_HOME/ZovezaVorarovero/tmp"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
bare=() job=() own=() alone=()
# ffmpeg alone: the same file in, the WAV yt-dlp's conversion makes out.
yardstick=
[ "$source" = m4a ] && [ "$format" = wav ] && yardstick=yes
for i in $(seq 0 "$runs"); do
  rm -rf "$out" "$tmp"
  mkdir -p "$out" "$tmp"
  start=$(now_ms)
  "${command[@]}" >/dev/null 2>&1 || { echo "bare yt-dlp failed" >&2; exit 1; }
  bare_ms=$(( $(now_ms) - start ))

  rm -rf "$out" "$tmp"
  start=$(now_ms)
  "$cli" "$url" "$out" "$format" 2>"$work/cli.err" || { cat "$work/cli.err" >&2; exit 1; }
  job_ms=$(( $(now_ms) - start ))
  if [ -n "$yardstick" ]; then
    rm -rf "$out"
    mkdir -p "$out"
    start=$(now_ms)
    ffmpeg -hide_banner -loglevel error -y -i "$work/media/audio.m4a" -vn -acodec pcm_s16le \
      "$out/alone.wav"
    alone_ms=$(( $(now_ms) - start ))
  fi
  # The first pair warms the caches and is not counted.
  [ "$i" -eq 0 ] && continue
  bare+=("$bare_ms") job+=("$job_ms")
  [ -n "$yardstick" ] && alone+=("$alone_ms")
  own+=("$(sed -n 's/.*own_percent=\([0-9.]*\).*/\1/p' "$work/cli.err")")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratios=()
for i in "${!bare[@]}"; do ratios+=("$(awk -v a="${job[$i]}" -v b="${bare[$i]}" 'BEGIN { printf "%.4f", a / b }')"); done

echo "format, source:       $format from $source"
echo "runs:                 $runs pairs (after one warm-up pair)"
echo "bare yt-dlp wall:     $(median "${bare[@]}") ms (median)"
echo "run_job wall:         $(median "${job[@]}") ms (median)"
echo "wall ratio job/bare:  $(median "${ratios[@]}") (median of pairs; target <= 1.02)"
echo "own threads' CPU:     $(median "${own[@]}") % of the job's wall time (median; target < 2)"
if [ -n "$yardstick" ]; then
  to_alone=()
  for i in "${!alone[@]}"; do to_alone+=("$(awk -v a="${job[$i]}" -v b="${alone[$i]}" 'BEGIN { printf "%.4f", a / b }')"); done
  echo "ffmpeg alone wall:    $(median "${alone[@]}") ms (median)"
  echo "wall ratio job/alone: $(median "${to_alone[@]}") (median of turns; target <= 1.05)"
fi
