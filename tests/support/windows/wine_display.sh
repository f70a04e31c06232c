# Sourced by the scripts that start Windows programs under Wine on a private X server (the window
# test, the Windows zip test, the start-up benchmark), after they set `root` to the checkout.
#
# wine_display_start: uses the Wine prefix of the Windows tests (scripts/test-windows makes it),
# starts a virtual X server of its own (of the size `wine_display_size` says, else 1280x800; on
# the display number `wine_display_number` says, else one it picks; with the further options of
# `wine_display_options`) and exports DISPLAY, and makes `work`, a temporary folder.
# On exit the process whose id is in `program` is ended, then Wine's server for the prefix and
# the X server, and `work` is removed.

fail() { echo "FAIL: $*" >&2; exit 1; }

program=
wine_display_server=

wine_display_cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -n "$wine_display_server" ] && kill "$wine_display_server" 2>/dev/null || true
  [ -n "${work:-}" ] && rm -rf "$work"
}

wine_display_start() {
  export WINEPREFIX="$root/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] \
    || fail "no Wine prefix: run scripts/test-windows first"
  # A wineserver left running by earlier programs may hold Wine's desktop on another display, or
  # on none, where no window can be made: this run starts its own.
  wineserver -k 2>/dev/null || true
  work=$(mktemp -d)
  trap wine_display_cleanup EXIT
  local display_fd number
  exec {display_fd}<> <(:)
  # shellcheck disable=SC2086  # the options are words
  Xvfb ${wine_display_number:+":$wine_display_number"} -displayfd "$display_fd" \
    -screen 0 "${wine_display_size:-1280x800}x24" -nolisten tcp ${wine_display_options:-} \
    >/dev/null 2>&1 &
  wine_display_server=$!
  read -r -t 20 -u "$display_fd" number || fail "Xvfb did not start"
  exec {display_fd}>&-
  export DISPLAY=":$number"
}

# Sets `window` to the first visible X window titled exactly TITLE, once there is one; fails when
# the process in `program` ends first or after SECONDS (30), with the file LOG's text.
wait_for_named_window() {  # title, log [seconds]
  local until_ms=$(($(date +%s%N) / 1000000 + ${3:-30} * 1000))
  window=
  while :; do
    window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$program" 2>/dev/null || fail "the program ended without a window \"$1\": $(cat "$2")"
    [ "$(($(date +%s%N) / 1000000))" -lt "$until_ms" ] || fail "no window \"$1\" within ${3:-30} s"
    sleep 0.1
  done
}

# The name under which Wine's programs see a Linux path (drive Z: is the root).
windows_path() { echo "Z:${1//\//\\}"; }
