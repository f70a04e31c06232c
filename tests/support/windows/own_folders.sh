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
