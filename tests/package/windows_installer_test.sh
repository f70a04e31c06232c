#!/usr/bin/env bash
# Installs the Windows installer that scripts/package made silently under Wine, in a new prefix
# of its own (a user who never had the program), checks what it put where, starts the installed
# program until its window appears, and while it runs has a later version's installer and the
# uninstaller refuse (status 2, nothing changed); once it has ended, the later version installs
# over the first. Then uninstalls it silently, once keeping the data folder and once, asked to,
# with it, and checks that nothing else is left.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
installer=$(ls "$root"/dist/ZovezaVorarovero-*-installation.exe)
source "$root/tests/package/published_sum.sh"
check_published_sum "$installer"
version=$(basename "$installer" -installation.exe)
version=${version#ZovezaVorarovero-}
later_version=${version%.*}.$((${version##*.} + 1))
source "$root/tests/support/windows/wine_display.sh"
source "$root/tests/support/windows/own_folders.sh"
wine_display_start

# The next version of the program, told from the first by a few bytes after its end (Windows reads
# none of them), in an installer made the way scripts/package makes the release's.
later="$work/later"
mkdir -p "$later"
cp "$root/build/windows/ZovezaVorarovero.exe" "$later/ZovezaVorarovero.exe"
printf 'version %s' "$later_version" >>"$later/ZovezaVorarovero.exe"
sed -e "s/@VERSION@/$later_version/g" -e 's/$/\r/' "$root/resources/windows/LISEZ-MOI.txt" >"$later/LISEZ-MOI.txt"
"$root/scripts/windows-installer" "$later_version" "$later/ZovezaVorarovero.exe" "$later/LISEZ-MOI.txt" \
  "$later/installer.exe"

# A prefix of its own: what the installer writes into the user's profile and registry is all
# there is to see there, and the tests' shared prefix keeps none of it. wine_display_start ended
# the shared prefix's server; the cleanup ends this one's.
export WINEPREFIX="$work/prefix"
wineboot -i >"$work/wineboot.log" 2>&1 || true
[ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] \
  || fail "no Wine prefix: $(cat "$work/wineboot.log")"

windows_folder() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
local_windows=$(windows_folder LOCALAPPDATA)
local_data=$(winepath -u "$local_windows" 2>/dev/null)
roaming=$(winepath -u "$(windows_folder APPDATA)" 2>/dev/null)
[ -d "$local_data" ] && [ -d "$roaming" ] || fail "no profile folders in the new prefix"
installed="$local_data/Programs/ZovezaVorarovero"
data="$local_data/ZovezaVorarovero"
shortcut="$roaming/Microsoft/Windows/Start Menu/Programs/ZovezaVorarovero.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZovezaVorarovero'

registry_value() {  # the data of value $1 of the uninstall key, empty when there is none
  wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' \
    | awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}

install() {  # [installer]
  wine "$(windows_path "${1:-$installer}")" /S >>"$work/log" 2>&1 || fail "the installer failed"
}

# The uninstaller copies itself into the temporary folder and goes on from there, so its own
# process ends at once: the prefix's server ends only once that copy has too.
uninstall() {
  local command uninstaller
  command=$(registry_value QuietUninstallString)
  [ "${command##* }" = /S ] || fail "the uninstall key's silent command is $command"
  uninstaller=${command#\"}
  uninstaller=${uninstaller%%\"*}
  wine "$uninstaller" /S "$@" >>"$work/log" 2>&1 || fail "the uninstaller failed"
  wineserver -w
}

expect_installed() {  # [version, program]
  local version=${1:-$version} program_file=${2:-$root/build/windows/ZovezaVorarovero.exe}
  [ "$(cd "$installed" && ls | sort | tr '\n' ' ')" = "Desinstaller.exe LISEZ-MOI.txt ZovezaVorarovero.exe " ] \
    || fail "the program's folder holds $(ls "$installed" 2>&1)"
  cmp -s "$installed/ZovezaVorarovero.exe" "$program_file" \
    || fail "the installed program is not version $version's"
  [ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
  [ "$(registry_value DisplayName)" = ZovezaVorarovero ] || fail "the uninstall key names no program"
  [ "$(registry_value DisplayVersion)" = "$version" ] \
    || fail "the uninstall key says version $(registry_value DisplayVersion), not $version"
  # The maker's name of the program's footer and version record.
  [ "$(registry_value Publisher)" = Tovira ] || fail "the uninstall key's publisher is $(registry_value Publisher)"
  [ "$(registry_value UninstallString)" = "\"$local_windows\\Programs\\ZovezaVorarovero\\Desinstaller.exe\"" ] \
    || fail "the uninstall key runs $(registry_value UninstallString)"
}

expect_uninstalled() {
  [ ! -e "$installed" ] || fail "left in the program's folder: $(ls -A "$installed")"
  [ ! -e "$shortcut" ] || fail "the Start-menu shortcut is left"
  ! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall key is left"
}

install
expect_installed

# The installed program starts and shows its window, with folders of its own so that it writes
# nothing into the profile the uninstaller is checked against.
mkdir -p "$work/own-data" "$work/home"
start_with_own_folders "$installed/ZovezaVorarovero.exe" "$work/own-data" "$work/home" \
  >>"$work/log" 2>&1
shown=
for _ in $(seq 1 150); do
  if xdotool search --name '^ZovezaVorarovero$' >/dev/null 2>&1; then
    shown=1
    break
  fi
  kill -0 "$program" 2>/dev/null || break
  sleep 0.2
done
[ -n "$shown" ] || fail "the installed program showed no window: $(cat "$work/log")"

# While it runs, neither the later version nor the uninstaller touch a file or the key: a running
# program's file cannot be replaced, and removing the rest would orphan it. The uninstaller is run
# in place (NSIS's "_?=" names its folder), where its own status comes back; from the key's command
# it copies itself away and its first process ends at once, whatever the copy does.
status=0
wine "$(windows_path "$later/installer.exe")" /S >>"$work/log" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "the later installer ended with status $status while the program ran"
expect_installed
status=0
wine "$installed/Desinstaller.exe" /S "_?=$local_windows\Programs\ZovezaVorarovero" \
  >>"$work/log" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "the uninstaller ended with status $status while the program ran"
expect_installed
echo "while the program ran: the later installer and the uninstaller stopped with status 2"

kill "$program" 2>/dev/null || true
program=
wineserver -k 2>/dev/null || true
wineserver -w

# Closed, the later version goes in over the first.
install "$later/installer.exe"
expect_installed "$later_version" "$later/ZovezaVorarovero.exe"

# The data folder, as the program leaves it after its first download.
mkdir -p "$data/bin"
echo "format=mp3" >"$data/config.txt"
uninstall
expect_uninstalled
[ -f "$data/config.txt" ] || fail "the data folder went without being asked for"

install
expect_installed "$version"
uninstall /DONNEES
expect_uninstalled
[ ! -e "$data" ] || fail "the data folder is left although asked for"
echo "Windows installer test passed: $(basename "$installer")"
