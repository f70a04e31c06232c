#!/usr/bin/env bash
# Installs the Debian package made by scripts/package on this machine, checks that its files are
# where a desktop expects them and pass the desktop checkers, starts the installed program on a
# private X server until its window appears, runs a job with it beside Debian's yt-dlp
# (job_beside_system_ytdlp.sh), then removes the package and checks that nothing of it is left.
# Needs root (or sudo): it really installs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/package" >/dev/null
deb=$(ls "$root"/dist/zovezavorarovero_*_amd64.deb)
source "$root/tests/package/published_sum.sh"
check_published_sum "$deb"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q zovezavorarovero \
    >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "$deb" >/dev/null

app=com.tovira.ZovezaVorarovero
expected=(
  /usr/bin/zovezavorarovero
  /usr/share/applications/$app.desktop
  /usr/share/metainfo/$app.metainfo.xml
  /usr/share/doc/zovezavorarovero/copyright
  /usr/share/doc/zovezavorarovero/changelog.gz
  /usr/share/doc/zovezavorarovero/DepartureMono-OFL.txt
  /usr/share/doc/zovezavorarovero/Silkscreen-OFL.txt
  /usr/share/man/man1/zovezavorarovero.1.gz
)
for size in 16 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app.png")
done
for path in "${expected[@]}"; do
  [ -f "$path" ] || fail "$path is not installed"
done
[ -x /usr/bin/zovezavorarovero ] || fail "/usr/bin/zovezavorarovero is not executable"
# The program's own folder is not /usr/bin, where Debian's yt-dlp lies: that one counts as a
# copy on PATH (judged by its age), never as a tool placed beside the program.
[ "$(readlink -f /usr/bin/zovezavorarovero)" = /usr/lib/zovezavorarovero/zovezavorarovero ] \
  || fail "/usr/bin/zovezavorarovero is not a link to /usr/lib/zovezavorarovero"
[ -z "$(ls /usr/lib/zovezavorarovero | grep -vx zovezavorarovero)" ] \
  || fail "/usr/lib/zovezavorarovero holds more than the program"
desktop-file-validate "/usr/share/applications/$app.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "/usr/share/metainfo/$app.metainfo.xml" >/dev/null \
  || fail "appstreamcli validate"
# The libraries the program loads only when it first needs them are no link dpkg-shlibdeps sees;
# they are dependencies all the same.
depends=$(dpkg-query -W -f='${Depends}' zovezavorarovero)
for package in libgtk-3-0 libglib2.0-0 libcurl4 libarchive13 libssl3 fonts-unifont; do
  tr ',' '\n' <<<"$depends" | awk '{ print $1 }' | grep -qx "$package" \
    || fail "the package does not depend on $package: $depends"
done
mapfile -t installed < <(dpkg -L zovezavorarovero)

# The installed program on a private X server, with a data folder of its own.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
read -r -t 20 -u "$display_fd" number || fail "Xvfb did not start"
mkdir -p "$work/home"
DISPLAY=":$number" HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  /usr/bin/zovezavorarovero >"$work/log" 2>&1 &
program=$!
seen=
for _ in $(seq 1 100); do
  if DISPLAY=":$number" xdotool search --name '^ZovezaVorarovero$' >/dev/null 2>&1; then
    seen=yes
    break
  fi
  kill -0 "$program" 2>/dev/null || break
  sleep 0.2
done
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
[ -n "$seen" ] || fail "the installed program showed no window: $(cat "$work/log")"

# A job beside Debian's yt-dlp, against a release host on this machine that only a mount and
# network namespace of the job's own can name as the real one.
"${sudo[@]}" unshare --mount --net -- "$root/tests/package/job_beside_system_ytdlp.sh" \
  || fail "the job beside Debian's yt-dlp"

"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q zovezavorarovero >/dev/null
dpkg-query -W -f='${db:Status-Status}' zovezavorarovero 2>/dev/null | grep -qx installed \
  && fail "the package is still installed"
for path in "${installed[@]}"; do
  # Shared folders such as /usr/share/icons stay; every file and folder of its own goes.
  if [ -f "$path" ] || [ -L "$path" ]; then fail "$path is left after removal"; fi
done
[ -e /usr/share/doc/zovezavorarovero ] && fail "its documentation folder is left after removal"
echo "Package install test passed: $(basename "$deb")"
