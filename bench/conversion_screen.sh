#!/usr/bin/env bash
# What the panel shows while a long audio source becomes an MP3: bench/run_job_cli --watch
# prints, every few seconds, the line above the bar, the percentage and the line below it. The
# source is pink noise in AAC (as YouTube serves audio), behind a page whose structured data
# gives its length, from a local HTTP server.
#
# Usage: bench/conversion_screen.sh [BUILD_DIR] [MINUTES] [EVERY] [YTDLP] [MEDIA]
#        (defaults: build/dev, 60, 10, /usr/bin/yt-dlp; MEDIA: an M4A made before, to reuse)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
minutes=${2:-60}
every=${3:-10}
ytdlp=${4:-/usr/bin/yt-dlp}
media=${5:-}
cli="$build/bench/run_job_cli"
[ -x "$cli" ] || { echo "missing $cli: build the project first" >&2; exit 2; }

# The tools found in the data folder as the program would find installed ones, without
# installing or updating anything.
. "$root/bench/job_bench_home.sh"
job_bench_home "$ytdlp"

mkdir -p "$work/media"
if [ -n "$media" ]; then
  ln -s "$(realpath "$media")" "$work/media/long.m4a"
else
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "anoisesrc=d=$((minutes * 60)):c=pink:a=0.2:r=48000" \
    -ac 2 -c:a aac -b:a 128k "$work/media/long.m4a"
fi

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

"$cli" --watch "$every" "http://127.0.0.1:$port/long.html" "$work/out" mp3
