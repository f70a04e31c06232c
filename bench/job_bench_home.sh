# Sourced by the job benchmarks: a work folder removed at exit (with the media server whose pid
# is in $server), and a data folder in it whose bin holds the tools, found as the program would
# find installed ones. Deno is a stand-in (Debian has none, and its yt-dlp never runs one), and a
# check of the installed yt-dlp recorded just now keeps the job from asking for a newer release.
#
# Usage: job_bench_home YTDLP     sets $work and $bin, exports XDG_DATA_HOME
job_bench_home() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/zv-bench-XXXXXX")
  server=
  trap 'if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi; rm -rf "$work"' EXIT
  export XDG_DATA_HOME="$work/data"
  bin="$XDG_DATA_HOME/ZovezaVorarovero/bin"
  mkdir -p "$bin"
  ln -s "$1" "$bin/yt-dlp"
  ln -s /usr/bin/ffmpeg /usr/bin/ffprobe "$bin/"
  printf '#!/bin/sh\nexit 0\n' >"$bin/deno"
  chmod 755 "$bin/deno"
  date +%s >"$bin/yt-dlp.checked"
}
