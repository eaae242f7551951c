#!/usr/bin/env bash
# package.sh BUILD_DIR: makes the Debian package of the build with CPack, unpacks it into a
# temporary root (dpkg-deb -x) and checks it as an installed game: the dependencies found from
# the binary, the desktop entry and AppStream file through their validators, an icon of every
# size, and the installed binary, started from another folder, finding its own content for
# --check-content and a short headless play.
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
}
deb=$(ls "$work"/out/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libbullet libsqlite3-0 libstdc++6 libc6 libopengl0 libgl1 fonts-dejavu-core; do
  case "$depends" in *"$lib"*) ;; *) fail "the package does not depend on $lib" ;; esac
done

root=$work/root
dpkg-deb -x "$deb" "$root"
desktop=$root/usr/share/applications/com.tarvelo.game.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.tarvelo.game.metainfo.xml" || fail "appstreamcli validate"
grep -qx 'Exec=tarvelo' "$desktop" && [ -x "$root/usr/bin/tarvelo" ] || fail "the desktop entry does not start usr/bin/tarvelo"
grep -qx 'Icon=com.tarvelo.game' "$desktop" || fail "the desktop entry names another icon"
grep -q '^Categories=Game;' "$desktop" || fail "the desktop entry is not in the Game category"
# Each size's icon is a PNG of that size (the width and height words of its header).
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/com.tarvelo.game.png
  got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not a PNG")' "$icon" 2>&1)
  [ "$got" = "${size}x${size}" ] || fail "icon $size: $got"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/com.tarvelo.game.svg" ] || fail "no scalable icon"

# The installed binary, started from a folder of its own, on its own content.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere" || exit 1
check=$("$root/usr/bin/tarvelo" --check-content --data-dir "$work/check" 2>&1) || fail "--check-content: $check"
case "$check" in *"content ok"*) ;; *) fail "--check-content said: $check" ;; esac
"$root/usr/bin/tarvelo" --headless --data-dir "$work/play" --script "$here/installed.play" || fail "the play script"
grep -q "content: $root/usr/share/tarvelo\$" "$work/play/tarvelo.log" || fail "the installed game did not use its own content"
exit $status
