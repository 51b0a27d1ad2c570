#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a scratch
# root and checks it as a user would meet it: the desktop files validate, the
# installed game finds its content with no help and wins level 1, and nothing
# points back into the build tree.
#   tools/package-test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "package-test: $*" >&2
  exit 1
}

cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(ls "$scratch"/out/furrow_*.deb)
dpkg-deb --field "$deb" Depends | grep -q 'libsdl2' || fail "no shared-library dependencies in $(basename "$deb")"
dpkg-deb --field "$deb" Depends | grep -q 'fonts-dejavu-core' || fail "the font package is not a dependency"
dpkg -x "$deb" "$scratch/root"
usr="$scratch/root/usr"

id=games.furrow.Furrow
for f in bin/furrow share/furrow/content/scenes.json share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/man/man6/furrow.6 \
  share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/$id.png; do
  [ -e "$usr/$f" ] || fail "the package lacks /usr/$f"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$usr/share/applications/$id.desktop" || fail "the desktop entry does not validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo does not validate"
fi

! grep -q -a "$source_dir" "$usr/bin/furrow" || fail "the binary names the source tree"
! grep -q -a "$build" "$usr/bin/furrow" || fail "the binary names the build tree"

version=$("$usr/bin/furrow" --version)
[[ "$version" == "furrow "[0-9]* ]] || fail "--version printed '$version'"
grep -q "${version#furrow }" "$usr/share/man/man6/furrow.6" || fail "the man page is not of version ${version#furrow }"
for option in $("$usr/bin/furrow" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -q -- "${option//-/\\\\-}" "$usr/share/man/man6/furrow.6" || fail "the man page does not describe $option"
done

# Run from elsewhere, with no content option: the game must find its own.
cd "$scratch"
outcome=$(HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" \
  "$usr/bin/furrow" --headless --level 1 --autoplay) || fail "the installed game did not win level 1: $outcome"
[ -s "$scratch/data/furrow/progress.db" ] || fail "the installed game kept no progress"
echo "package-test: $(basename "$deb") installs and plays ($outcome)"
