#!/usr/bin/env bash
# Side by side, in turns that each begin with another side: a download through run_job
# (bench/run_job_cli) against two bare yt-dlp runs, from a local HTTP server:
#   - "replay": the very command the job ran, recorded from a run of the job through a yt-dlp
#     that writes down its arguments and its environment before it becomes the real one (see
#     job_bench_home.sh): every
#     argument (tags, cover, markers, ffmpeg's -progress) and the environment exactly as the job
#     handed them over, standard input from the null device, both outputs read through a pipe;
#   - "plain": the same command with only the download and conversion arguments (the format,
#     the conversion, the folders, the name, ffmpeg's place), without tags, cover or markers: what
#     a user would type for the same file, so that the job's whole cost shows against it.
# The page names a thumbnail (a 1280 x 720 WebP, as sites serve them), so that the cover costs
# what it costs. Prints the median wall time of each with its spread (lowest and highest), the
# medians of the per-turn ratios, and the CPU time of the job's own threads (yt-dlp and ffmpeg
# not included) as a share of the job's wall time.
#
# SOURCE dash: the DASH sample (separate video and audio streams, 10 fragments each).
# SOURCE m4a: one M4A file of M4A_MINUTES minutes of audio (60 by default); with FORMAT wav the
# turns also time ffmpeg alone making the same WAV from the same file, the yardstick of a
# conversion, and print the job's ratio to it.
#
# Usage: bench/job_vs_bare_ytdlp.sh [BUILD_DIR] [RUNS] [FORMAT] [SOURCE] [YTDLP]
#        (defaults: build/dev, 10, mp4, dash, /usr/bin/yt-dlp)
# ZV_BENCH_PORT fixes the media server's port (default: one the system picks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
runs=${2:-10}
format=${3:-mp4}
source=${4:-dash}
ytdlp=$(realpath "${5:-/usr/bin/yt-dlp}")
cli="$build/bench/run_job_cli"
[ -x "$cli" ] || { echo "missing $cli: build the project first" >&2; exit 2; }

. "$root/bench/job_bench_home.sh"
job_bench_home "$ytdlp"

mkdir -p "$work/media/dash"
if [ "$source" = m4a ]; then
  seconds=$(( ${M4A_MINUTES:-60} * 60 ))
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=$seconds" \
    -c:a aac -b:a 128k "$work/media/audio.m4a"
  media=audio.m4a kind=AudioObject
else
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i testsrc=duration=4:size=320x240:rate=25 -f lavfi -i sine=frequency=440:duration=4 \
    -map 0:v -map 1:a -c:v libx264 -preset ultrafast -pix_fmt yuv420p \
    -g 10 -keyint_min 10 -sc_threshold 0 -c:a aac -b:a 128k \
    -f dash -seg_duration 0.4 -use_template 1 -use_timeline 1 "$work/media/dash/manifest.mpd"
  media=dash/manifest.mpd kind=VideoObject
fi
ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=1280x720 -frames:v 1 \
  -c:v libwebp "$work/media/cover.webp"

python3 "$root/tests/support/media_server.py" --port "${ZV_BENCH_PORT:-0}" "$work/media" \
  >"$work/port" &
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
base="http://127.0.0.1:$(awk '/^PORT / { print $2 }' "$work/port")"
cat >"$work/media/page.html" <<HTML
<!DOCTYPE html><html><head><title>Page</title><script type="application/ld+json">
{"@context":"https://schema.org","@type":"$kind","name":"Un extrait","author":{"@type":"Person","name":"Quelqu'un"},"uploadDate":"2024-05-06","thumbnailUrl":"$base/cover.webp","contentUrl":"$base/$media"}
</script></head><body></body></html>
HTML
url="$base/page.html"
out="$work/out"
tmp="$XDG_DATA_HOME/ZovezaVorarovero/tmp"

record_job_command job "$cli" "$url" "$out" "$format"
made=$(find "$out" -type f | head -n 1)
[ -n "$made" ] || { echo "the job made no file" >&2; exit 1; }
if [ "$format" != wav ] && ! ffprobe -v error -show_entries stream_disposition=attached_pic \
  -of csv=p=0 "$made" | grep -q 1; then
  echo "the job's file has no cover" >&2
  exit 1
fi
plain_job_command job

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
replayed=() plained=() job=() own=() alone=()
# ffmpeg alone: the same file in, the WAV yt-dlp's conversion makes out.
yardstick=
[ "$source" = m4a ] && [ "$format" = wav ] && yardstick=yes
bare() {  # [plain]
  rm -rf "$out" "$tmp"
  mkdir -p "$out"
  replay_job_command job "$@"
}
time_replay() { bare; }
time_plain() { bare plain; }
time_job() {
  rm -rf "$out" "$tmp"
  "$cli" "$url" "$out" "$format" 2>"$work/cli.err" || { cat "$work/cli.err" >&2; exit 1; }
}
sides=(replay plain job)
for i in $(seq 0 "$runs"); do
  # Each turn begins with another side, so that none always runs after the same one.
  for k in 0 1 2; do
    side=${sides[$(( (i + k) % 3 ))]}
    start=$(now_ms)
    "time_$side"
    printf -v "${side}_ms" %s $(( $(now_ms) - start ))
  done
  if [ -n "$yardstick" ]; then
    rm -rf "$out"
    mkdir -p "$out"
    start=$(now_ms)
    ffmpeg -hide_banner -loglevel error -y -i "$work/media/audio.m4a" -vn -acodec pcm_s16le \
      "$out/alone.wav"
    alone_ms=$(( $(now_ms) - start ))
  fi
  # The first turn warms the caches and is not counted.
  [ "$i" -eq 0 ] && continue
  replayed+=("$replay_ms") plained+=("$plain_ms") job+=("$job_ms")
  [ -n "$yardstick" ] && alone+=("$alone_ms")
  own+=("$(sed -n 's/.*own_percent=\([0-9.]*\).*/\1/p' "$work/cli.err")")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { print low "-" high }'; }
ratios() {  # NUMERATORS_NAME DENOMINATORS_NAME
  local -n a=$1 b=$2
  local i
  for i in "${!a[@]}"; do awk -v a="${a[$i]}" -v b="${b[$i]}" 'BEGIN { printf "%.4f\n", a / b }'; done
}
line() {  # LABEL NAME: median and spread of the array NAME, in ms
  local -n values=$2
  printf '%-34s %s ms (median; %s)\n' "$1" "$(median "${values[@]}")" "$(spread "${values[@]}")"
}
ratio_line() {  # LABEL NUMERATORS DENOMINATORS
  local r
  mapfile -t r < <(ratios "$2" "$3")
  printf '%-34s %s (median of turns; %s)\n' "$1" "$(median "${r[@]}")" "$(spread "${r[@]}")"
}

echo "yt-dlp, format, source:            $("$ytdlp" --version), $format from $source, page with a cover"
echo "turns:                             $runs (after one warm-up turn), load $(cut -d' ' -f1-3 /proc/loadavg)"
line "bare yt-dlp, the job's command:" replayed
line "bare yt-dlp, download+conversion:" plained
line "run_job:" job
ratio_line "job / the job's command:" job replayed
ratio_line "job / download+conversion:" job plained
ratio_line "tags, cover, markers (replay/plain):" replayed plained
printf '%-34s %s %% of the job'"'"'s wall time (median)\n' "own threads' CPU:" "$(median "${own[@]}")"
if [ -n "$yardstick" ]; then
  line "ffmpeg alone:" alone
  ratio_line "job / ffmpeg alone:" job alone
fi
