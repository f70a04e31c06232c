#!/usr/bin/env bash
# What the finished file's tags, cover and conversion progress cost on a long video: in turns, the
# yt-dlp command the job runs (bench/run_job_cli --command) against the same command without the
# tag, cover and progress-file arguments, for one MP4 of MINUTES minutes of 1080p (60 by default)
# on a page that names its title, author, date, description and picture, from a local HTTP
# server. Then, on the file the plain command made, one ffmpeg pass that writes the same tags and
# the cover together, the yardstick of a single rewrite. Prints medians of RUNS turns.
#
# The video is one minute of 1080p encoded once and repeated with the concat demuxer (stream
# copy), so that an hour of it is made in seconds; the rewrites it costs depend on its size, not
# on what its pictures show.
#
# Usage: bench/tags_cost.sh BUILD_DIR [RUNS] [YTDLP] [FORMAT]   (defaults: 5, /usr/bin/yt-dlp, mp4)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: bench/tags_cost.sh BUILD_DIR [RUNS] [YTDLP] [FORMAT]}
runs=${2:-5}
ytdlp=${3:-/usr/bin/yt-dlp}
format=${4:-mp4}
minutes=${MINUTES:-60}
cli="$build/bench/run_job_cli"
[ -x "$cli" ] || { echo "missing $cli: build the project first" >&2; exit 2; }
. "$root/bench/job_bench_home.sh"
job_bench_home "$ytdlp"
media="$work/media"
mkdir -p "$media"

ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i testsrc2=duration=60:size=1920x1080:rate=25 -f lavfi -i sine=frequency=440:duration=60 \
  -c:v libx264 -preset ultrafast -b:v 4M -pix_fmt yuv420p -c:a aac -b:a 128k "$media/minute.mp4"
for _ in $(seq "$minutes"); do echo "file 'minute.mp4'"; done >"$media/list.txt"
ffmpeg -hide_banner -loglevel error -y -f concat -safe 0 -i "$media/list.txt" -c copy \
  -movflags +faststart "$media/long.mp4"
rm "$media/minute.mp4"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=1280x720 -frames:v 1 \
  "$media/cover.jpg"

python3 "$root/tests/support/media_server.py" "$media" >"$work/port" &
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
base="http://127.0.0.1:$(awk '/^PORT / { print $2 }' "$work/port")"
cat >"$media/page.html" <<EOF
<!DOCTYPE html><html><head><title>Page</title>
<meta property="og:title" content="Chanson du test">
<meta property="og:image" content="$base/cover.jpg">
<script type="application/ld+json">{"@context":"https://schema.org","@type":"VideoObject",
"name":"Chanson du test","author":{"@type":"Person","name":"Artiste Exemple"},
"uploadDate":"2024-05-06","description":"Une description","thumbnailUrl":"$base/cover.jpg",
"contentUrl":"$base/long.mp4"}</script></head><body></body></html>
EOF
url="$base/page.html"

out="$work/out"
mapfile -t full < <("$cli" --command "$url" "$out" "$format")
# The same command without the tag, cover and progress-file arguments (each option with its
# value).
plain=()
skip=0
for argument in "${full[@]}"; do
  if [ "$skip" -gt 0 ]; then skip=$((skip - 1)); continue; fi
  case "$argument" in
    --embed-metadata|--embed-thumbnail) continue ;;
    --parse-metadata|--convert-thumbnails|--postprocessor-args) skip=1; continue ;;
  esac
  plain+=("$argument")
done
tmp="$XDG_DATA_HOME/ZovezaVorarovero/tmp"
size=$(stat -c %s "$media/long.mp4")

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
run() {  # a command into an empty output folder; its wall time in ms
  rm -rf "$out" "$tmp"
  mkdir -p "$out" "$tmp"
  local start
  start=$(now_ms)
  "$@" >"$work/run.log" 2>&1 || { tail -5 "$work/run.log" >&2; exit 1; }
  echo $(( $(now_ms) - start ))
}
with=() without=() pass=()
for i in $(seq 0 "$runs"); do
  with_ms=$(run "${full[@]}")
  without_ms=$(run "${plain[@]}")
  made=$(find "$out" -type f | head -1)
  ext=${made##*.}
  start=$(now_ms)
  ffmpeg -hide_banner -loglevel error -y -i "$made" -i "$media/cover.jpg" -map 0 -map 1 -c copy \
    -disposition:v:1 attached_pic -metadata title="Chanson du test" \
    -metadata artist="Artiste Exemple" -metadata date=20240506 \
    -metadata description="Une description" "$work/one-pass.$ext"
  pass_ms=$(( $(now_ms) - start ))
  rm -f "$work/one-pass.$ext"
  [ "$i" -eq 0 ] && continue  # the first turn warms the caches
  with+=("$with_ms") without+=("$without_ms") pass+=("$pass_ms")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratios=()
for i in "${!with[@]}"; do ratios+=("$(awk -v a="${with[$i]}" -v b="${without[$i]}" 'BEGIN { printf "%.3f", a / b }')"); done
echo "yt-dlp $("$ytdlp" --version), $format, $minutes min of 1080p ($((size / 1048576)) MiB), $runs turns"
echo "with tags, cover, progress file:  $(median "${with[@]}") ms (median)"
echo "without them:                     $(median "${without[@]}") ms (median)"
echo "ratio with / without:             $(median "${ratios[@]}") (median of turns)"
echo "one ffmpeg pass, tags and cover:  $(median "${pass[@]}") ms (median)"
