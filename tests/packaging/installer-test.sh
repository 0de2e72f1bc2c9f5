#!/usr/bin/env bash
# The Windows installer under wine, in a scratch prefix: installed silently with kestro on the
# PATH (/S /PATH), its files, Start-menu entries (their targets), uninstall entry and PATH entry
# checked; the installed kestro.exe reads the Linux kestro-sim's configuration as the Linux kestro
# does; then the uninstaller runs, and Program Files, the Start menu, the registry and the user's
# PATH are as they were before.
#   installer-test.sh SETUP.exe VERSION LINUX_KESTRO LINUX_KESTRO_SIM
set -euo pipefail
setup=$1 version=$2 kestro=$3 sim=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sim-sign.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kestro-installer-XXXXXX")
# A prefix of the test's own; no menu entries for the desktop, no Mono or Gecko downloads.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
cleanup() {
  stop_sim
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# A Windows program run to its end, with every process it started (an uninstaller runs a copy
# of itself and returns at once); its output with Windows' line ends taken off.
run() { timeout 120 "$wine" "$@" | tr -d '\r'; }
settle() { timeout 120 "$wineserver" -w; }

if ! timeout 120 "$wine" wineboot --init >/dev/null 2>&1; then
  echo "installer test skipped: wine cannot run on this machine"
  exit 0
fi
settle
drive=$WINEPREFIX/drive_c
programs="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KestroSetup'
reg_value() { run reg query "$1" /v "$2" 2>/dev/null | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
tree() { (cd "$1" && find . | sort); }

# The user's PATH before: entries of its own, which must come back exactly.
user_path='C:\tools;%USERPROFILE%\bin'
run reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$user_path" /f >/dev/null
tree "$drive/Program Files" > "$work/program-files.before"
tree "$programs" > "$work/start-menu.before"

cp "$setup" "$work/setup.exe"
run "$work/setup.exe" /S /PATH
settle
dir="$drive/Program Files/KestroSetup"
for file in kestro.exe kestro-console.cmd KestroSetup.ico README.txt uninstall.exe licences/KestroSetup.txt \
  licences/CLI11.txt licences/nlohmann-json.txt licences/cpp-httplib.txt licences/mingw-w64-runtime.txt \
  licences/gcc-runtime.txt; do
  [ -f "$dir/$file" ] || fail "not installed: $file"
done
printed=$(run "$dir/kestro.exe" --version)
[ "$printed" = "kestro $version" ] || fail "kestro.exe --version: $printed"
# The version in the file properties of the installer and of the program.
for exe in "$setup" "$dir/kestro.exe"; do
  versions=$(python3 "$here/exe-version.py" "$exe" | tr '\n' ' ')
  [ "$versions" = "$version $version " ] || fail "$(basename "$exe")'s version resource: $versions"
done
[ "$(reg_value "$uninstall_key" DisplayVersion)" = "$version" ] ||
  fail "uninstall entry's version: $(reg_value "$uninstall_key" DisplayVersion)"
install_dir='C:\Program Files\KestroSetup'
[ "$(reg_value 'HKCU\Environment' Path)" = "$user_path;$install_dir" ] ||
  fail "PATH after installing: $(reg_value 'HKCU\Environment' Path)"

# The Start-menu entries: what each runs, and that it runs. "KestroSetup" opens the page
# (kestro serve --open).
entry() { python3 "$here/lnk.py" "$programs/KestroSetup/$1.lnk"; }
# Each entry's command line as Windows starts it, ending when done (/c) instead of staying open
# (/k); a batch file passes it to cmd.exe unchanged.
run_entry() {
  printf '@cmd.exe /c %s\r\n' "${1#/k }" > "$work/entry.bat"
  run cmd /c "Z:${work//\//\\}\\entry.bat"
}
mapfile -t page < <(entry KestroSetup)
[ "${page[0],,}" = "${install_dir,,}\kestro.exe" ] || fail "KestroSetup entry's target: ${page[0]}"
[ "${page[1]}" = "serve --open" ] || fail "KestroSetup entry's arguments: ${page[1]}"
run "$dir/kestro.exe" serve --help > "$work/serve-help.txt" 2>&1 ||
  fail "the installed kestro.exe has no serve: $(cat "$work/serve-help.txt")"
grep -q -- '--open' "$work/serve-help.txt" || fail "kestro.exe serve has no --open: $(cat "$work/serve-help.txt")"
grep -qF '%LOCALAPPDATA%\kestro' "$work/serve-help.txt" ||
  fail "kestro.exe serve --help names another data folder: $(cat "$work/serve-help.txt")"
mapfile -t console < <(entry "kestro console")
[ "${console[1]}" = "/k \"\"$install_dir\\kestro-console.cmd\"\"" ] ||
  fail "kestro console entry's arguments: ${console[1]}"
run_entry "${console[1]}" | grep -qx "kestro $version" || fail "the console entry does not run kestro"

# The installed kestro.exe reads the Linux simulator's configuration as the Linux kestro does.
start_sim "$sim" "$work" || fail "kestro-sim did not start: $(cat "$work/sim.out")"
read_sim "$work/linux.json" timeout 60 "$kestro" || fail "the Linux kestro's read failed"
fresh_sign_read "$work/linux.json" || fail "the Linux kestro's read: $(cat "$work/linux.json")"
read_sim "$work/windows.json" run "$dir/kestro.exe"
cmp -s "$work/linux.json" "$work/windows.json" ||
  fail "the installed kestro.exe read differs: $(diff "$work/linux.json" "$work/windows.json" | head -5)"

run "$dir/uninstall.exe" /S
settle
tree "$drive/Program Files" | cmp -s "$work/program-files.before" - ||
  fail "Program Files after uninstalling: $(tree "$drive/Program Files" | diff "$work/program-files.before" -)"
tree "$programs" | cmp -s "$work/start-menu.before" - ||
  fail "Start menu after uninstalling: $(tree "$programs" | diff "$work/start-menu.before" -)"
run reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is still there"
[ "$(reg_value 'HKCU\Environment' Path)" = "$user_path" ] ||
  fail "PATH after uninstalling: $(reg_value 'HKCU\Environment' Path), not $user_path"
echo "installer: $(basename "$setup") installed, read the Linux kestro-sim, uninstalled without a trace"
