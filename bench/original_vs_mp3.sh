#!/usr/bin/env bash
# The audio kept as served against the MP3 job, from the same long source: whole runs of
# bench/run_job_cli, in turns, timed from start to end. The source is pink noise in AAC (as
# YouTube serves audio), behind a page whose structured data gives its length, from a local
# HTTP server.
#
# Usage: bench/original_vs_mp3.sh [BUILD_DIR] [MINUTES] [RUNS] [YTDLP]
#        (defaults: build/dev, 60, 3, /usr/bin/yt-dlp)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
minutes=${2:-60}
runs=${3:-3}
ytdlp=${4:-/usr/bin/yt-dlp}
cli="$build/bench/run_job_cli"
[ -x "$cli" ] || { echo "missing $cli: build the project first" >&2; exit 2; }

. "$root/bench/job_bench_home.sh"
job_bench_home "$ytdlp"

mkdir -p "$work/media"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "anoisesrc=d=$((minutes * 60)):c=pink:a=0.2:r=48000" \
  -ac 2 -c:a aac -b:a 128k "$work/media/long.m4a"

python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/media" >"$work/server.log" 2>&1 &
server=$!
port=
for _ in $(seq 100); do
  port=$(grep -o 'port [0-9]*' "$work/server.log" | grep -o '[0-9]*' || true)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the server did not start" >&2; exit 1; }
cat >"$work/media/long.html" <<HTML
<!DOCTYPE html><html><head><title>page</title><script type="application/ld+json">
{"@context":"https://schema.org","@type":"AudioObject","name":"Une heure","contentUrl":"http://127.0.0.1:$port/long.m4a","duration":"PT${minutes}M"}
</script></head><body></body></html>
HTML

for run in $(seq "$runs"); do
  for format in original mp3; do
    rm -rf "$work/out"
    start=$(date +%s.%N)
    "$cli" "http://127.0.0.1:$port/long.html" "$work/out" "$format" >/dev/null
    end=$(date +%s.%N)
    file=$(ls "$work/out")
    printf '%s run %d: %.1f s, %s, %s bytes\n' "$format" "$run" "$(echo "$end - $start" | bc)" \
      "$file" "$(stat -c %s "$work/out/$file")"
  done
done
