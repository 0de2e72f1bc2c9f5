#!/usr/bin/env bash
# cmake --install into a temporary prefix: the expected files are there, the installed programs
# run from there, the desktop tool registers itself with its installed path and icon, and the
# desktop entries and the metainfo pass their validators (where those are installed).
#   InstallTest.sh BUILD_DIR MAN_PAGES(1 when the build makes them)
set -euo pipefail
build=$1
man_pages=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kestro-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

if ! out=$(cmake --install "$build" --prefix "$prefix" 2>&1); then
  echo "$out"
  exit 1
fi

status=0
fail() {
  echo "$*"
  status=1
}
expect() {
  [ -f "$prefix/$1" ] || fail "missing: $1"
}
for program in KestroSetup kestro kestro-sim; do
  [ -x "$prefix/bin/$program" ] || fail "missing: bin/$program"
  if [ "$man_pages" = 1 ]; then expect "share/man/man1/$program.1.gz"; fi
done
expect share/applications/KestroSetup.desktop
for doc in README.md changelog.gz copyright; do expect "share/doc/kestrosetup/$doc"; done
expect share/metainfo/org.kestro.KestroSetup.metainfo.xml
for size in 16 24 32 48 64 128 256; do
  icon=share/icons/hicolor/${size}x${size}/apps/KestroSetup.png
  expect "$icon"
  if [ -f "$prefix/$icon" ] && command -v file >/dev/null; then
    file "$prefix/$icon" | grep -q "PNG image data, $size x $size" || fail "$icon: $(file -b "$prefix/$icon")"
  fi
done

# The installed programs run from there and print the one version.
version=$("$prefix/bin/kestro" --version)
for program in KestroSetup kestro-sim; do
  other=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$program" --version)
  [ "${other#* }" = "${version#* }" ] || fail "versions differ: $version / $other"
done
if [ "$man_pages" = 1 ]; then
  zgrep -q 'Exit status' "$prefix/share/man/man1/kestro.1.gz" || fail "kestro.1 does not hold the --help text"
  # Every command with its arguments, from each command's help.
  for usage in 'kestro set radar \[OPTIONS\] SETTING VALUE' 'kestro download' 'kestro bluetooth devices'; do
    zgrep -q "$usage" "$prefix/share/man/man1/kestro.1.gz" || fail "kestro.1 does not hold: $usage"
  done
fi

validate_entry() {
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$1" || fail "desktop-file-validate refuses $1"
  fi
}
validate_entry "$prefix/share/applications/KestroSetup.desktop"
command -v desktop-file-validate >/dev/null || echo "desktop-file-validate not installed: entries not validated"
if command -v appstreamcli >/dev/null; then
  if ! out=$(appstreamcli validate --no-net "$prefix/share/metainfo/org.kestro.KestroSetup.metainfo.xml" 2>&1); then
    fail "appstreamcli refuses the metainfo: $out"
  fi
else
  echo "appstreamcli not installed: metainfo not validated"
fi

# The installed tool registers itself (into a data folder of the test's) with its installed path:
# the icon by its theme name when the desktop searches the prefix, else by its file.
register() {
  rm -rf "$work/data"
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$1" \
    "$prefix/bin/KestroSetup" -Register || fail "KestroSetup -Register failed"
}
entry=$work/data/applications/KestroSetup.desktop
service=$work/data/dbus-1/services/KestroSetup.Application.service
for case in "$prefix/share:/usr/share|Icon=KestroSetup" \
            "/usr/share|Icon=$prefix/share/icons/hicolor/256x256/apps/KestroSetup.png"; do
  register "${case%%|*}"
  grep -qxF "Exec=\"$prefix/bin/KestroSetup\"" "$entry" || fail "entry's Exec: $(grep Exec= "$entry")"
  grep -qxF "${case#*|}" "$entry" || fail "entry's Icon: $(grep Icon= "$entry"), not ${case#*|}"
  grep -qxF "Exec=\"$prefix/bin/KestroSetup\" -Automation" "$service" ||
    fail "service's Exec: $(grep Exec= "$service")"
  validate_entry "$entry"
done
exit $status
