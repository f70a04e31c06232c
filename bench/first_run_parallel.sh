#!/usr/bin/env bash
# Whole-process timing of a forced first run's tool setup against a local release host that
# gives each connection at most 4 MiB/s (the HTTPS test server, 16 KiB pieces 4 ms apart), with
# releases of today's sizes: a yt-dlp ZIP of some 33 MB, an ffmpeg tar.xz of some 105 MB (members
# like a static build's, as in tools_vs_reference.sh) and a Deno ZIP of some 48 MB.
# "sequential" installs the three one after the other, each unpacked after its download, as the
# program did before; "parallel" is ensure_tools as it runs now; "reference" fetches the same
# three at once with curl, hashing with sha256sum and unpacking the tar.xz with bsdtar as it
# arrives (the ZIPs after). Runs alternate; the figures are medians of wall-clock milliseconds.
#
#   bench/first_run_parallel.sh [RUNS]   (default 3; builds into build/bench)
#
# Measured on the 16-core build machine, shared and loaded (medians of 5, `first_run_parallel.sh 5`):
#   sequential  55697 ms
#   parallel    30747 ms   ratio 0.552
#   reference   30565 ms   ratio 0.549
# The parallel setup ends with the ffmpeg archive's arrival, as the shell pipeline does: traced,
# its process ends 17 ms after the archive's checksum matched, and the archive alone takes as
# long through download_file as through curl (30.3 to 30.6 s each). What the pipeline does not do
# is fetch the checksum list first (one request, some 60 ms). The ratio to the old order is so
# bound by how long ffmpeg's unpacking took there: some 4 s with this archive, more with the real
# one, whose tools are larger once unpacked.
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
for asset in "$ytdlp/yt-dlp_linux.zip" "$ffmpeg/ffmpeg-master-latest-linux64-gpl.tar.xz" \
  "$deno/deno-x86_64-unknown-linux-gnu.zip"; do
  echo "pace=0.004" >"$asset.query"
  printf '%-40s %4d MiB\n' "$(basename "$asset")" "$(($(stat -c %s "$asset") / 1048576))"
done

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
    sha256sum >/dev/null && bsdtar -xf "$work/ref/y.zip" -C "$work/ref/yt-dlp") &
  ($get/yt-dlp/FFmpeg-Builds/releases/download/latest/ffmpeg-master-latest-linux64-gpl.tar.xz |
    tee >(sha256sum >/dev/null) | bsdtar -xJf - -C "$work/ref/ffmpeg" \
    ffmpeg-master-latest-linux64-gpl/bin/ffmpeg ffmpeg-master-latest-linux64-gpl/bin/ffprobe) &
  ($get/denoland/deno/releases/latest/download/deno-x86_64-unknown-linux-gnu.zip |
    tee "$work/ref/d.zip" | sha256sum >/dev/null && bsdtar -xf "$work/ref/d.zip" -C "$work/ref/deno") &
  wait
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

a=() b=() c=()
for _ in $(seq "$runs"); do
  a+=("$(first_run sequential)")
  b+=("$(first_run parallel)")
  c+=("$(reference)")
done
ma=$(printf '%s\n' "${a[@]}" | median)
mb=$(printf '%s\n' "${b[@]}" | median)
mc=$(printf '%s\n' "${c[@]}" | median)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
printf 'sequential %6s ms   (runs: %s)\n' "$ma" "${a[*]}"
printf 'parallel   %6s ms   (runs: %s)   ratio %s\n' "$mb" "${b[*]}" "$(ratio "$mb" "$ma")"
printf 'reference  %6s ms   (runs: %s)   ratio %s   curl | tee | sha256sum, bsdtar\n' "$mc" \
  "${c[*]}" "$(ratio "$mc" "$ma")"
