#!/usr/bin/env bash
# Whole-process timing of a forced first run's tool setup against a local release host (the
# HTTPS test server, 16 KiB pieces 4 ms apart: 4 MiB/s), with releases of today's sizes: a yt-dlp
# ZIP of some 33 MB, an ffmpeg tar.xz of some 105 MB (members like a static build's, as in
# tools_vs_reference.sh) and a Deno ZIP of some 48 MB. Two caps, each run in full:
#   "connection": each connection gets 4 MiB/s, so that three at once get three times as much,
#     as from a host whose links are wider than one connection's share;
#   "link": the whole host gets 4 MiB/s, shared by every connection, as over a user's line that
#     is the narrowest part of the way; the honest floor is then the sum of the sizes over the
#     rate, which is printed.
# "sequential" installs the three one after the other, each unpacked after its download, as the
# program did before; "parallel" is ensure_tools as it runs now; "reference" fetches the same
# three at once with curl, hashing with `openssl dgst -sha256` (the program's hashing) and
# unpacking the tar.xz with bsdtar as it arrives (the ZIPs after). Runs alternate; the figures
# are medians of wall-clock milliseconds, with every run.
#
#   bench/first_run_parallel.sh [RUNS]   (default 3; builds into build/bench)
# ZV_BENCH_PORT fixes the HTTPS server's port (default: one the system picks).
#
# The parallel setup ends with the ffmpeg archive's arrival, as the shell pipeline does: traced,
# its process ends 17 ms after the archive's checksum matched. What the pipeline does not do is
# fetch the checksum list first (one request, some 60 ms). With each connection capped, the ratio
# to the old order is bound by how long ffmpeg's unpacking took there (some 4 s with this
# archive, more with the real one) and by the wider total bandwidth of three connections.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
build="$root/build/bench"
data="$build/first-run-site"  # the generated releases are kept here between runs

. "$root/bench/side_by_side.sh"
prepare_bench first_run_cli

ytdlp="$data/yt-dlp/yt-dlp/releases/latest/download"
ffmpeg="$data/yt-dlp/FFmpeg-Builds/releases/download/latest"
deno="$data/denoland/deno/releases/latest/download"
if [ ! -f "$data/done" ]; then
  rm -rf "$data"
  mkdir -p "$ytdlp" "$ffmpeg" "$deno" "$data/tree"
  python3 - "$data/tree" "$ytdlp" "$deno" <<'PY'
import glob, os, random, sys, zipfile
tree, ytdlp, deno = sys.argv[1:]
random.seed(1)
libraries = sorted(p for p in glob.glob("/usr/lib/x86_64-linux-gnu/*.so*")
                   + glob.glob("/usr/lib/*/*.so*") if os.path.isfile(p))
code = b"".join(open(p, "rb").read() for p in libraries[:400])
def stretch(mib):
    parts = []
    for i in range(mib):
        if i % 5 < 2:
            parts.append(random.randbytes(1 << 20))
        else:
            start = random.randrange(0, len(code) - (1 << 20))
            parts.append(code[start:start + (1 << 20)])
    return b"".join(parts)
top = os.path.join(tree, "ffmpeg-master-latest-linux64-gpl")
os.makedirs(os.path.join(top, "bin"))
os.makedirs(os.path.join(top, "doc"))
for path, mib in (("bin/ffmpeg", 85), ("bin/ffplay", 30), ("bin/ffprobe", 80),
                  ("doc/ffmpeg-all.html", 5)):
    with open(os.path.join(top, path), "wb") as out:
        out.write(stretch(mib))
# yt-dlp's unpacked build: a front that answers --version, and its _internal folder.
with zipfile.ZipFile(os.path.join(ytdlp, "yt-dlp_linux.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    front = zipfile.ZipInfo("yt-dlp_linux")
    front.external_attr = 0o100755 << 16
    z.writestr(front, "#!/bin/sh\necho 2026.10.26\n")
    z.writestr("_internal/version", "2026.10.26\n")
    for i in range(11):
        z.writestr(f"_internal/lib{i}.so", random.randbytes(3 << 20))
with zipfile.ZipFile(os.path.join(deno, "deno-x86_64-unknown-linux-gnu.zip"), "w",
                     zipfile.ZIP_DEFLATED) as z:
    z.writestr("deno", random.randbytes(46 << 20))
PY
  bsdtar --options 'xz:compression-level=3,xz:threads=0' -C "$data/tree" \
    -cJf "$ffmpeg/ffmpeg-master-latest-linux64-gpl.tar.xz" ffmpeg-master-latest-linux64-gpl
  rm -rf "$data/tree"
  (cd "$ytdlp" && sha256sum yt-dlp_linux.zip >SHA2-256SUMS)
  (cd "$ffmpeg" && sha256sum ffmpeg-master-latest-linux64-gpl.tar.xz >checksums.sha256)
  (cd "$deno" && sha256sum deno-x86_64-unknown-linux-gnu.zip >deno-x86_64-unknown-linux-gnu.zip.sha256sum)
  touch "$data/done"
fi
assets=("$ytdlp/yt-dlp_linux.zip" "$ffmpeg/ffmpeg-master-latest-linux64-gpl.tar.xz"
  "$deno/deno-x86_64-unknown-linux-gnu.zip")
total=0
for asset in "${assets[@]}"; do
  printf '%-40s %4d MiB\n' "$(basename "$asset")" "$(($(stat -c %s "$asset") / 1048576))"
  total=$((total + $(stat -c %s "$asset")))
done
# cap connection|link: how the host paces every response from now on.
cap() {
  local asset parameter=pace
  [ "$1" = link ] && parameter=link
  for asset in "${assets[@]}"; do echo "$parameter=0.004" >"$asset.query"; done
}

start_https_host "$data" "$work"

# One forced first run in a data folder of its own, in milliseconds.
first_run() {
  rm -rf "$work/home"
  mkdir -p "$work/home"
  local start end
  start=$(date +%s%N)
  XDG_DATA_HOME="$work/home" ZV_FORCE_SETUP=1 PATH=/usr/bin:/bin \
    "$build/bench/first_run_cli" "$1" "$base" "$ca" >&2 || { echo "failed: $1" >&2; exit 1; }
  end=$(date +%s%N)
  for tool in ffmpeg ffprobe deno yt-dlp-versions/current; do
    [ -e "$work/home/ZovezaVorarovero/bin/$tool" ] || { echo "$1: no $tool" >&2; exit 1; }
  done
  echo $(((end - start) / 1000000))
}
# The same bytes with the usual tools, all three at once and the tar.xz unpacked as it arrives:
# the bound a first run could reach on this host.
reference() {
  rm -rf "$work/ref"
  mkdir -p "$work/ref/yt-dlp" "$work/ref/ffmpeg" "$work/ref/deno"
  local get="curl -sS --cacert $ca $base"
  local start end
  start=$(date +%s%N)
  ($get/yt-dlp/yt-dlp/releases/latest/download/yt-dlp_linux.zip | tee "$work/ref/y.zip" |
    openssl dgst -sha256 >/dev/null && bsdtar -xf "$work/ref/y.zip" -C "$work/ref/yt-dlp") &
  ($get/yt-dlp/FFmpeg-Builds/releases/download/latest/ffmpeg-master-latest-linux64-gpl.tar.xz |
    tee >(openssl dgst -sha256 >/dev/null) | bsdtar -xJf - -C "$work/ref/ffmpeg" \
    ffmpeg-master-latest-linux64-gpl/bin/ffmpeg ffmpeg-master-latest-linux64-gpl/bin/ffprobe) &
  ($get/denoland/deno/releases/latest/download/deno-x86_64-unknown-linux-gnu.zip |
    tee "$work/ref/d.zip" | openssl dgst -sha256 >/dev/null && bsdtar -xf "$work/ref/d.zip" -C "$work/ref/deno") &
  wait
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
echo "runs: $runs, load $(cut -d' ' -f1-3 /proc/loadavg)"
for each in connection link; do
  cap "$each"
  a=() b=() c=()
  for _ in $(seq "$runs"); do
    a+=("$(first_run sequential)")
    b+=("$(first_run parallel)")
    c+=("$(reference)")
  done
  ma=$(printf '%s\n' "${a[@]}" | median)
  mb=$(printf '%s\n' "${b[@]}" | median)
  mc=$(printf '%s\n' "${c[@]}" | median)
  echo "4 MiB/s for each $each (load now $(cut -d' ' -f1-3 /proc/loadavg)):"
  printf '  sequential %6s ms   (runs: %s)\n' "$ma" "${a[*]}"
  printf '  parallel   %6s ms   (runs: %s)   ratio %s\n' "$mb" "${b[*]}" "$(ratio "$mb" "$ma")"
  printf '  reference  %6s ms   (runs: %s)   ratio %s   curl | tee | openssl dgst, bsdtar\n' \
    "$mc" "${c[*]}" "$(ratio "$mc" "$ma")"
done
floor=$(awk -v t="$total" 'BEGIN { printf "%.0f", t / (16384 / 0.004) * 1000 }')
printf 'floor with the link capped: %s ms (the sum of the sizes at 4 MiB/s)\n' "$floor"
