#!/usr/bin/env bash
# kestro.exe under wine against the Linux kestro-sim, compared with the Linux kestro:
#   kestro-exe.sh tcp|serial WINE KESTRO_EXE LINUX_KESTRO LINUX_KESTRO_SIM
# tcp:    read --json gives the same JSON as the Linux kestro on the same simulated sign; a
#         setting made by kestro.exe reads back on Linux; a download into a folder with a
#         non-ASCII name copies every file byte for byte and deletes it on the sign.
# serial: the download over a COM port that the wine prefix maps to the simulator's
#         pseudo-terminal, byte for byte, each file deleted on the sign.
# WINEPREFIX must name the test's own prefix.
set -euo pipefail
leg=$1 wine=$2 exe=$3 kestro=$4 sim=$5

work=$(mktemp -d "${TMPDIR:-/tmp}/kestro-exe-XXXXXX")
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  [ -n "${com_link:-}" ] && rm -f "$com_link"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The Windows name of a Linux path: wine's drive Z: is the root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Starts the simulator with three data files; its ready line in $work/sim.out.
start_sim() {
  mkdir -p "$work/sign"
  "$sim" "$@" --data "$work/sign" --demo-files 3 > "$work/sim.out" 2> "$work/sim.err" &
  sim_pid=$!
  for _ in $(seq 100); do
    grep -qE '^(listening on|pty ready) ' "$work/sim.out" 2>/dev/null && break
    sleep 0.1
  done
  grep -qE '^(listening on|pty ready) ' "$work/sim.out" || fail "the simulator did not start"
  # What the sign holds before the download, to compare with the copies.
  mkdir -p "$work/before"
  cp "$work/sign"/*.CSV "$work/before/"
}

# Every data file copied byte for byte into $1 and gone from the sign.
check_download() {
  local out=$1 count=0
  for original in "$work/before"/*.CSV; do
    name=$(basename "$original")
    cmp "$original" "$out/$name" || fail "$name differs from the sign's"
    [ ! -e "$work/sign/$name" ] || fail "$name is still on the sign"
    count=$((count + 1))
  done
  [ "$count" -ge 3 ] || fail "only $count files on the simulated sign"
  echo "downloaded $count files byte for byte, each deleted on the sign"
}

case $leg in
  tcp)
    start_sim --listen 127.0.0.1:0
    target=$(sed -n 's/^listening on //p' "$work/sim.out" | head -1)
    "$kestro" --tcp "$target" read --json > "$work/linux.json"
    "$wine" "$exe" --tcp "$target" read --json > "$work/windows.json"
    # The Windows console's line ends are CR LF; the JSON itself must be the same.
    tr -d '\r' < "$work/windows.json" | cmp - "$work/linux.json" ||
      fail "kestro.exe read --json differs from kestro's"
    echo "read --json: the same JSON ($(wc -c < "$work/linux.json") bytes)"

    "$wine" "$exe" --tcp "$target" set radar range 3 > /dev/null
    "$kestro" --tcp "$target" read --json | grep -q '"range": 3' ||
      fail "the range kestro.exe set does not read back"
    echo "set radar range 3 by kestro.exe reads back on Linux"

    # A folder whose name no Windows ANSI code page holds: the command line reaches the file
    # system as UTF-8.
    out="$work/数据-Δ-é"
    mkdir -p "$out"
    "$wine" "$exe" --tcp "$target" download --out "$(windows_path "$out")" > /dev/null
    check_download "$out"

    "$wine" "$exe" config --help | grep -qF '%LOCALAPPDATA%\kestro\backups' ||
      fail "kestro.exe config --help does not name the Windows backup folder"
    echo "config --help names %LOCALAPPDATA%\\kestro\\backups"
    ;;
  serial)
    start_sim --pty "$work/pty"
    com_link="$WINEPREFIX/dosdevices/com7"
    rm -f "$com_link"
    ln -s "$(readlink -f "$work/pty")" "$com_link"
    mkdir -p "$work/out"
    "$wine" "$exe" --serial COM7 download --out "$(windows_path "$work/out")" > /dev/null
    check_download "$work/out"
    ;;
  *)
    fail "unknown leg $leg"
    ;;
esac
