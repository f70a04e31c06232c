#!/usr/bin/env bash
# Runs one job through the installed program's window beside Debian's /usr/bin/yt-dlp, as a user
# of the package would: the program must take that yt-dlp for a copy found on PATH (too old to
# use), not for a tool placed beside it, and install and run a current yt-dlp of its own.
#
# Called by install_test.sh with the package installed, inside a mount and network namespace of
# its own (unshare --mount --net): there only the loopback exists, "github.com" is 127.0.0.1 in
# /etc/hosts, and the system's certificate bundle also holds the authority of a local release
# host that serves a yt-dlp release on port 443, so the program as built and packaged fetches
# from this machine and nothing leaves it. The link and the done line are those of docs/done.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
reference="$root/docs/done.png"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$root/tests/support/item_map.sh"
[ "$(readlink /proc/self/ns/net)" != "$(readlink /proc/1/ns/net)" ] \
  || fail "not in a network namespace of its own"
[ -x /usr/bin/yt-dlp ] || fail "Debian's yt-dlp is not installed"
# The yt-dlp the release holds: the current one when the build made it, else Debian's.
real=$root/build/current-ytdlp/yt-dlp
[ -x "$real" ] || real=/usr/bin/yt-dlp
version=$("$real" --version)
system_sum=$(sha256sum /usr/bin/yt-dlp)

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
ip link set lo up

# The release: yt-dlp's unpacked build, whose executable answers --version from its _internal
# folder and otherwise notes its own path and runs the real yt-dlp.
site=$work/site
release=$site/yt-dlp/yt-dlp/releases/latest/download
runs=$work/runs
mkdir -p "$release"
python3 - "$release/yt-dlp_linux.zip" "$version" "$real" "$runs" <<'PY'
import sys, zipfile
archive, version, real, runs = sys.argv[1:]
front = zipfile.ZipInfo("yt-dlp_linux")
front.external_attr = 0o100755 << 16
with zipfile.ZipFile(archive, "w") as z:
    z.writestr(front, "#!/bin/sh\n"
               'if [ "$1" = --version ]; then IFS= read -r v < "${0%/*}/_internal/version"; '
               'echo "$v"; exit 0; fi\n'
               f'echo "$0" >> {runs}\nexec {real} "$@"\n')
    z.writestr("_internal/version", version + "\n")
    z.writestr("_internal/base_library.zip", "the library")
PY
(cd "$release" && sha256sum yt-dlp_linux.zip >SHA2-256SUMS)
# Deno as a stand-in: no job here needs JavaScript.
deno=$site/denoland/deno/releases/latest/download
mkdir -p "$deno"
python3 - "$deno/deno-x86_64-unknown-linux-gnu.zip" <<'PY'
import sys, zipfile
tool = zipfile.ZipInfo("deno")
tool.external_attr = 0o100755 << 16
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr(tool, "#!/bin/sh\necho deno 2.0.0\n")
PY
(cd "$deno" && sha256sum deno-x86_64-unknown-linux-gnu.zip \
  >deno-x86_64-unknown-linux-gnu.zip.sha256sum)
# ffmpeg is not published: Debian's on PATH is used as found.

# Starts a helper script of tests/support and waits for the port it tells.
start_helper() {  # log, script, arguments...
  local log=$1
  shift
  python3 "$root/tests/support/$1" "${@:2}" >"$log" 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do
    grep -q '^PORT ' "$log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$1 did not start: $(cat "$log")"
}
mkdir -p "$work/server" "$work/media"
start_helper "$work/server.out" https_server.py --dir "$work/server" --root "$site" \
  --cert-host github.com --port 443
ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc=duration=2:size=320x240:rate=25 \
  -f lavfi -i sine=frequency=440:duration=2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p \
  -c:a aac -movflags +faststart "$work/media/sample.mp4"
start_helper "$work/media.out" media_server.py "$work/media" --port 39775

printf '127.0.0.1 localhost\n127.0.0.1 github.com\n' >"$work/hosts"
mount --bind "$work/hosts" /etc/hosts
cat /etc/ssl/certs/ca-certificates.crt "$work/server/ca.pem" >"$work/bundle"
mount --bind "$work/bundle" /etc/ssl/certs/ca-certificates.crt

# The program with a data folder of its own, naming the download folder and MP3.
data=$work/data
folder=$work/Musique
mkdir -p "$work/home" "$folder"
mkdir -m 700 "$data" "$data/ZovezaVorarovero"
printf 'dir=%s\nfmt=mp3\n' "$folder" >"$data/ZovezaVorarovero/config.txt"
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 -u "$display_fd" number || fail "Xvfb did not start"
export DISPLAY=":$number"
item_map=$work/items.txt
env -u http_proxy -u https_proxy -u HTTP_PROXY -u HTTPS_PROXY -u ALL_PROXY -u all_proxy \
  -u ZV_FORCE_SETUP PATH=/usr/bin:/bin HOME="$work/home" XDG_DATA_HOME="$data" \
  XDG_CONFIG_HOME="$work/config" ZV_ITEM_MAP="$item_map" /usr/bin/zovezavorarovero >"$work/log" 2>&1 &
program=$!
pids+=("$program")

now_ms() { echo $(($(date +%s%N) / 1000000)); }
window=
until_ms=$(($(now_ms) + 30000))
while [ -z "$window" ]; do
  window=$(xdotool search --onlyvisible --name '^ZovezaVorarovero$' 2>/dev/null | head -n 1) || true
  kill -0 "$program" 2>/dev/null || fail "the program ended without a window: $(cat "$work/log")"
  [ "$(now_ms)" -lt "$until_ms" ] || fail "no window within 30 s"
  sleep 0.1
done
read -r left top < <(xwininfo -id "$window" |
  awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
shot() { until import -window "$window" "$work/$1.png" 2>/dev/null; do sleep 0.1; done; }
# The number of pixels of region GEOMETRY (WxH+X+Y) of the last picture that differ from
# docs/done.png's by more than 30 %.
apart_from_reference() {
  convert "$work/shot.png" -colorspace Gray -crop "$1" +repage "$work/a.png"
  convert "$reference" -colorspace Gray -crop "$1" +repage "$work/b.png"
  { compare -metric AE -fuzz 30% "$work/a.png" "$work/b.png" null: 2>&1 || true; } |
    awk '{printf "%d\n", $1}'
}

# Keeps the last picture of the window where a failure can be looked at.
fail_shown() {
  cp "$work/shot.png" /tmp/zv-package-job.png
  fail "$* (the window: /tmp/zv-package-job.png)"
}

link=http://127.0.0.1:39775/sample.mp4
type_link "$link"
# The field shows the link as docs/done.png does.
wait_for_map "screen still"
shot shot
field_apart=$(apart_from_reference "$(item_geometry link)")
[ "$field_apart" -eq 0 ] || fail_shown "the field is $field_apart pixels apart from docs/done.png"
hold_key Return
until_ms=$(($(now_ms) + 180000))
until map_shows "status done" 1; do
  map_shows "status failed" 0 && fail "the job failed: $(cat "$work/log")"
  kill -0 "$program" 2>/dev/null || fail "the program ended during the job: $(cat "$work/log")"
  [ "$(now_ms)" -lt "$until_ms" ] || fail "no done line within 180 s"
done
# Once the confetti has fallen, the done line is that of docs/done.png.
wait_for_map "screen still"
shot shot
apart=$(apart_from_reference "$(item_geometry notice)")
[ "$apart" -le 10 ] || fail_shown "the done line is $apart pixels apart from docs/done.png"

# What the job ran, and where it came from.
bin=$data/ZovezaVorarovero/bin
versions=$bin/yt-dlp-versions
[ "$(cut -d' ' -f1 "$versions/current")" = "$version" ] \
  || fail "the current version is \"$(cat "$versions/current")\", not $version"
[ -x "$versions/$version/yt-dlp_linux" ] && [ -f "$versions/$version/_internal/version" ] \
  || fail "$versions/$version holds $(ls -A "$versions/$version")"
[ "$(sort -u "$runs")" = "$versions/$version/yt-dlp_linux" ] \
  || fail "the job ran \"$(cat "$runs" 2>/dev/null)\", not the installed yt-dlp"
grep -qx 'GET /yt-dlp/yt-dlp/releases/latest/download/yt-dlp_linux.zip' \
  "$work/server/requests.log" || fail "yt-dlp was not fetched from the release host"
[ "$(ls -A "$folder")" = sample.mp3 ] || fail "the folder holds \"$(ls -A "$folder")\""
[ "$(sha256sum /usr/bin/yt-dlp)" = "$system_sum" ] || fail "Debian's yt-dlp was changed"
echo "Job beside Debian's yt-dlp passed: yt-dlp $version installed in $versions/$version"
