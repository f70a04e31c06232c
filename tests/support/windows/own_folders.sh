# Sourced after wine_display.sh by the scripts that start the Windows program with folders of its
# own.
#
# Wine sets LOCALAPPDATA and USERPROFILE from its prefix's profile for a program started from
# Linux, whatever the environment says: the program would read and write the data folder of the
# shared prefix. A batch file that sets them before it starts the program gives the program the
# folders asked for.

# start_with_own_folders EXE DATA HOME: starts EXE in the background with DATA as LOCALAPPDATA
# and HOME as USERPROFILE (its default download folder is HOME\Downloads), and sets `program`.
# LOCALAPPDATA is also set in the Linux environment of the program's process, where a test tells
# it from any other. Output goes where the caller's goes.
start_with_own_folders() {
  local exe=$1 data=$2 home=$3
  local batch="$work/start-$$-$RANDOM.cmd"
  printf '@set "LOCALAPPDATA=%s"\r\n@set "USERPROFILE=%s"\r\n@"%s"\r\n' \
    "$(windows_path "$data")" "$(windows_path "$home")" "$(windows_path "$exe")" >"$batch"
  LOCALAPPDATA=$(windows_path "$data") wine cmd /c "$(windows_path "$batch")" &
  program=$!
}

# with_stand_ins EXE STAND_IN: a copy of EXE in `app` ($work/app) with STAND_IN as each of its
# tools beside it, where the program takes its tools from before any other place; the data folder
# `data` ($work/data) as the program would make it, for the user alone (a folder others may write
# into is refused), with `config` naming the download folder `folder` ($work/Musique) and MP3; and
# the home $work/home with its Downloads.
with_stand_ins() {
  local exe=$1 stand_in=$2 tool
  app="$work/app"
  data="$work/data"
  folder="$work/Musique"
  mkdir -p "$app" "$work/home/Downloads" "$folder"
  mkdir -m 700 "$data" "$data/ZovezaVorarovero"
  cp "$exe" "$app/"
  for tool in yt-dlp ffmpeg ffprobe deno; do cp "$stand_in" "$app/$tool.exe"; done
  config="$data/ZovezaVorarovero/config.txt"
  printf 'dir=%s\nfmt=mp3\n' "$(windows_path "$folder")" >"$config"
}
