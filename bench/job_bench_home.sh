# Sourced by the job benchmarks: a work folder removed at exit (with the media server whose pid
# is in $server), and a data folder in it whose bin holds the tools, found as the program would
# find installed ones. Deno is a stand-in (Debian has none, and its yt-dlp never runs one), and a
# check of the installed yt-dlp recorded just now keeps the job from asking for a newer release.
#
# Usage: job_bench_home YTDLP     sets $work and $bin, exports XDG_DATA_HOME
# The other functions here record the yt-dlp command of a job and run it bare.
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

# record_job_command NAME CLI LINK FOLDER FORMAT: one run of the job (CLI is bench/run_job_cli)
# through a yt-dlp that writes down what the job gives it, its arguments in $work/NAME.argv and
# its environment in $work/NAME.environ (NUL-separated), then the real yt-dlp back in its place,
# so that a replay runs the same path. The link goes first: written through, it would overwrite
# the real yt-dlp.
record_job_command() {
  local name=$1 cli=$2 link=$3 folder=$4 format=$5 real
  real=$(realpath "$bin/yt-dlp")
  rm -f "$bin/yt-dlp" "$work/$name.argv"
  cat >"$bin/yt-dlp" <<SH
#!/bin/sh
case " \$* " in *" --newline "*)
  printf '%s\\0' "\$0" "\$@" >"$work/$name.argv"
  cat /proc/\$\$/environ >"$work/$name.environ" ;;
esac
exec "$real" "\$@"
SH
  chmod 755 "$bin/yt-dlp"
  "$cli" "$link" "$folder" "$format" 2>"$work/cli.err" >/dev/null || { cat "$work/cli.err" >&2; exit 1; }
  rm -f "$bin/yt-dlp"
  ln -s "$real" "$bin/yt-dlp"
  [ -s "$work/$name.argv" ] || { echo "the job ran no yt-dlp" >&2; exit 1; }
}

# plain_job_command NAME: $work/NAME.plain, the recorded command with only the download and its
# conversion (the format, the conversion, the folders, the name, ffmpeg's place, the proxy):
# no tags, cover, markers or progress. An option not named here stops the script, so that a new
# argument of the job is sorted before it counts.
plain_job_command() {
  local argv plain i argument
  mapfile -d '' -t argv <"$work/$1.argv"
  plain=("${argv[0]}")
  for ((i = 1; i < ${#argv[@]}; i++)); do
    argument=${argv[$i]}
    case "$argument" in
      --) plain+=("${argv[@]:$i}"); break ;;
      --ignore-config | --no-playlist | --no-mtime | -x) plain+=("$argument") ;;
      -o | -P | --ffmpeg-location | -f | -S | --merge-output-format | --audio-format | \
        --audio-quality | --fixup | --proxy | --playlist-items)
        plain+=("$argument" "${argv[$((i + 1))]}"); i=$((i + 1)) ;;
      --newline | --no-simulate | --progress | --embed-metadata | --embed-thumbnail) ;;
      --encoding | --cache-dir | --print | --progress-template | --postprocessor-args | --parse-metadata | \
        --convert-thumbnails | --js-runtimes | --cookies-from-browser) i=$((i + 1)) ;;
      *) echo "unsorted argument of the job: $argument" >&2; exit 1 ;;
    esac
  done
  printf '%s\0' "${plain[@]}" >"$work/$1.plain"
  cp "$work/$1.environ" "$work/$1.plain-environ"
}

# replay_job_command NAME [plain]: runs the recorded (or the plain) command as the job runs it:
# the job's folders made first (-P), the recorded environment and nothing else, standard input
# from the null device, both outputs read through one pipe.
replay_job_command() {
  local argv environment i suffix=argv env_suffix=environ
  [ "${2:-}" = plain ] && suffix=plain env_suffix=plain-environ
  mapfile -d '' -t argv <"$work/$1.$suffix"
  mapfile -d '' -t environment <"$work/$1.$env_suffix"
  for ((i = 1; i < ${#argv[@]}; i++)); do
    [ "${argv[$i]}" = -P ] && mkdir -p "${argv[$((i + 1))]#temp:}"
  done
  env -i "${environment[@]}" "${argv[@]}" </dev/null 2>&1 | cat >/dev/null \
    || { echo "bare yt-dlp failed: ${argv[*]}" >&2; exit 1; }
}
