#!/usr/bin/env bash
# Whole-process comparison of the tool setup with the usual command-line tools, on 127.0.0.1:
#   1. a 256 MiB file through download_file (checksum list, streaming SHA-256, temporary file,
#      move into place) against `curl -o` of the same file from the same local HTTPS server, and
#      against the same verified result from the shell, `curl | tee FILE | openssl dgst -sha256`
#      (OpenSSL's hashing, as the program's: coreutils' sha256sum uses no SHA instructions) and
#      in two steps, `curl -o FILE && openssl dgst -sha256 FILE`, whichever is faster being the
#      yardstick; then both again with OpenSSL kept off the processor's SHA instructions on both
#      sides, as on the many processors that have none;
#   2. ffmpeg and ffprobe out of a 150 MiB tar.xz through extract_ffmpeg (a full pass over every
#      entry) against `bsdtar -x` of the same two members;
#   3. the resident memory of the downloading process above its start.
# Runs alternate (ours, theirs, ours, ...); the figures are medians of wall-clock milliseconds,
# with the lowest and the highest run, and the ratio of the medians.
#
#   bench/tools_vs_reference.sh [RUNS] [download]   (default 5; builds into build/bench;
#                                                    "download": the download only)
# ZV_BENCH_PORT fixes the HTTPS server's port (default: one the system picks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
only=${2:-}
build="$root/build/bench"
data="$build/bench-data"  # the generated archive is kept here between runs of this script

. "$root/bench/side_by_side.sh"
prepare_bench download_file_cli extract_ffmpeg_cli
echo "runs: $runs, load $(cut -d' ' -f1-3 /proc/loadavg)"
elapsed_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
# compare NAME OURS THEIRS [PREPARE]: alternating runs of the two commands, PREPARE (untimed)
# before each, then both medians and their ratio.
compare() {
  local name=$1 ours=$2 theirs=$3 prepare=${4:-true} a=() b=()
  eval "$prepare"; eval "$ours" >/dev/null 2>&1; eval "$theirs" >/dev/null 2>&1  # warm-up
  for _ in $(seq "$runs"); do
    eval "$prepare"; a+=("$(elapsed_ms sh -c "$ours")")
    eval "$prepare"; b+=("$(elapsed_ms sh -c "$theirs")")
  done
  local ma mb
  ma=$(printf '%s\n' "${a[@]}" | median)
  mb=$(printf '%s\n' "${b[@]}" | median)
  printf '%-11s ours %6s ms (%s)   reference %6s ms (%s)   ratio %s\n' "$name" "$ma" \
    "$(printf '%s\n' "${a[@]}" | spread)" "$mb" "$(printf '%s\n' "${b[@]}" | spread)" \
    "$(awk -v a="$ma" -v b="$mb" 'BEGIN { printf "%.3f", a / b }')"
}

# --- the download -------------------------------------------------------------------------
mkdir -p "$work/site" "$work/out"
head -c 256M /dev/urandom >"$work/site/big.bin"
(cd "$work/site" && sha256sum big.bin >SHA2-256SUMS)
start_https_host "$work/site" "$work"

download="$build/bench/download_file_cli $base/big.bin $work/out/ours.bin $base/SHA2-256SUMS big.bin $ca"
curl_get="curl -sS --cacert $ca -o $work/out/curl.bin $base/big.bin"
# Each run starts without the file, as a first installation does.
compare download "$download" "$curl_get" "rm -f $work/out/*"
verified_get="curl -sS --cacert $ca $base/big.bin | tee $work/out/curl.bin | openssl dgst -sha256"
# The same result in two steps: the file first, then its hash read back from the page cache.
checked_get="curl -sS --cacert $ca -o $work/out/curl.bin $base/big.bin && openssl dgst -sha256 $work/out/curl.bin"
compare verified "$download" "$verified_get" "rm -f $work/out/*"
compare then-hash "$download" "$checked_get" "rm -f $work/out/*"
# Leaf 7 EBX bit 29, the SHA extensions: both sides hash with OpenSSL, so both lose them.
export OPENSSL_ia32cap=':~0x20000000'
compare no-sha "$download" "$verified_get" "rm -f $work/out/*"
compare no-sha-then "$download" "$checked_get" "rm -f $work/out/*"
unset OPENSSL_ia32cap
"$build/bench/download_file_cli" "$base/big.bin" "$work/out/ours.bin" "$base/SHA2-256SUMS" \
  big.bin "$ca" | awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } }
  END { printf "memory     start %d KiB, peak %d KiB, growth %.1f MiB\n",
        v["rss_start_kib"], v["rss_peak_kib"], v["rss_growth_kib"] / 1024 }'
cmp "$work/out/ours.bin" "$work/site/big.bin"
kill "$server_pid"
server_pid=
rm -f "$work/site/big.bin" "$work/out/"*.bin
[ "$only" = download ] && exit 0

# --- the extraction -----------------------------------------------------------------------
# Members like a static ffmpeg build's: machine code (from the system's libraries) mixed with
# incompressible stretches, so that the archive is about 150 MiB.
top=ffmpeg-master-latest-linux64-gpl
archive="$data/ffmpeg.tar.xz"
if [ ! -f "$archive" ]; then
  mkdir -p "$data/tree/$top/bin" "$data/tree/$top/doc"
  python3 - "$data/tree/$top" <<'PY'
import glob, os, random, sys
top = sys.argv[1]
libraries = sorted(p for p in glob.glob("/usr/lib/x86_64-linux-gnu/*.so*")
                   + glob.glob("/usr/lib/*/*.so*") if os.path.isfile(p))
code = b"".join(open(p, "rb").read() for p in libraries[:400])
random.seed(1)
def member(path, mib):
    with open(os.path.join(top, path), "wb") as out:
        for i in range(mib):
            if i % 5 < 2:
                out.write(random.randbytes(1 << 20))
            else:
                start = random.randrange(0, len(code) - (1 << 20))
                out.write(code[start:start + (1 << 20)])
member("bin/ffmpeg", 120)
member("bin/ffplay", 40)
member("bin/ffprobe", 110)
member("doc/ffmpeg-all.html", 8)
with open(os.path.join(top, "LICENSE.txt"), "w") as out:
    out.write("GPL\n" * 1000)
PY
  bsdtar --options 'xz:compression-level=3,xz:threads=0' -C "$data/tree" -cJf "$archive" \
    "$top/LICENSE.txt" "$top/bin" "$top/doc"
  rm -rf "$data/tree"
fi
echo "archive    $(du -m "$archive" | cut -f1) MiB"
extract="$build/bench/extract_ffmpeg_cli $archive $work/ours"
bsdtar_x="bsdtar -xf $archive -C $work/theirs $top/bin/ffmpeg $top/bin/ffprobe"
compare extract "$extract" "$bsdtar_x" "rm -rf $work/ours $work/theirs; mkdir -p $work/theirs"
eval "$extract"  # the last prepare removed our output
cmp "$work/ours/ffmpeg" "$work/theirs/$top/bin/ffmpeg"
cmp "$work/ours/ffprobe" "$work/theirs/$top/bin/ffprobe"
