#!/usr/bin/env bash
# The Debian package unpacked into a scratch root (dpkg-deb -x): its name, version and found
# dependencies, the files it must hold, and its kestro and kestro-sim run from there against each
# other (a configuration read over loopback TCP).
#   deb-test.sh FILE.deb VERSION
set -euo pipefail
deb=$1 version=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sim-sign.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kestro-deb-XXXXXX")
cleanup() {
  stop_sim
  rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kestrosetup ] || fail "package name: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version: $(field Version), not $version"
# dpkg-shlibdeps found what the programs link: the C++ runtime, Qt's widgets, libcrypto.
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6widgets6 libqt6dbus6 libssl3; do
  [[ $depends = *"$library "* || $depends = *"$library" ]] || fail "Depends lacks $library: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/KestroSetup usr/bin/kestro usr/bin/kestro-sim \
  usr/share/applications/KestroSetup.desktop usr/share/metainfo/org.kestro.KestroSetup.metainfo.xml \
  usr/share/icons/hicolor/48x48/apps/KestroSetup.png usr/share/icons/hicolor/256x256/apps/KestroSetup.png \
  usr/share/man/man1/KestroSetup.1.gz usr/share/man/man1/kestro.1.gz usr/share/man/man1/kestro-sim.1.gz \
  usr/share/doc/kestrosetup/README.md usr/share/doc/kestrosetup/copyright \
  usr/share/doc/kestrosetup/changelog.gz; do
  [ -f "$root/$file" ] || fail "missing: /$file"
done
zcat "$root/usr/share/doc/kestrosetup/changelog.gz" | head -1 | grep -qF "kestrosetup ($version)" ||
  fail "the changelog does not begin with $version"

# Every program prints the package's version.
for program in kestro kestro-sim KestroSetup; do
  printed=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$root/usr/bin/$program" --version)
  [ "$printed" = "$program $version" ] || fail "$program --version: $printed"
done

# The unpacked kestro reads the unpacked kestro-sim's configuration.
if ! start_sim "$root/usr/bin/kestro-sim" "$work"; then
  fail "kestro-sim did not start: $(cat "$work/sim.out")"
  exit 1
fi
if ! read_sim "$work/read.json" timeout 60 "$root/usr/bin/kestro"; then
  fail "kestro read failed"
  exit 1
fi
fresh_sign_read "$work/read.json" || fail "kestro read --json: $(cat "$work/read.json")"
[ $status = 0 ] && echo "deb: $(basename "$deb"), version $version, read from its kestro-sim with its kestro"
exit $status
