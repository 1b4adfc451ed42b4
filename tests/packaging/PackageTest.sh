#!/usr/bin/env bash
# Makes the Debian package from a built tree, unpacks it into a scratch root with dpkg -x and
# checks what a player gets: the files where Debian keeps them, valid desktop and AppStream
# files, the declared dependencies, and the installed programs running on the installed data
# (the desktop game offscreen, the driver through a few commands).
#   PackageTest.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# gzip, not the package's xz: quicker for the big binaries of a sanitizer build.
cpack --config "$build/CPackConfig.cmake" -G DEB -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/fruitcup_*.deb)
root="$work/root"
dpkg -x "$deb" "$root"

# Where everything lies.
for f in bin/fruitcup bin/fruitcup-driver bin/fruitcup-sim \
         share/fruitcup/config/GameConfig.json share/fruitcup/scenes/Main.json share/fruitcup/settings/Services.json \
         share/applications/io.fruitcup.FruitCup.desktop share/metainfo/io.fruitcup.FruitCup.metainfo.xml \
         share/icons/hicolor/scalable/apps/fruitcup.svg share/icons/hicolor/256x256/apps/fruitcup.png \
         share/man/man6/fruitcup.6.gz share/man/man6/fruitcup-driver.6.gz share/man/man6/fruitcup-sim.6.gz; do
  [[ -e "$root/usr/$f" ]] || fail "the package has no /usr/$f"
done
file "$root/usr/share/icons/hicolor/256x256/apps/fruitcup.png" | grep -q "PNG image data, 256 x 256" || fail "the PNG icon is not 256 x 256"
for page in fruitcup fruitcup-driver fruitcup-sim; do
  man -l --warnings "$root/usr/share/man/man6/$page.6.gz" 2>"$work/man.err" >/dev/null
  [[ ! -s "$work/man.err" ]] || { cat "$work/man.err"; fail "man page $page"; }
done

# The metadata is valid as the desktops read it.
appstreamcli validate --no-net "$root/usr/share/metainfo/io.fruitcup.FruitCup.metainfo.xml" || fail "appstreamcli validate"
desktop-file-validate "$root/usr/share/applications/io.fruitcup.FruitCup.desktop" || fail "desktop-file-validate"

# Its Debian dependencies are declared: the libraries the programs link, and the fonts.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libsdl2 libsqlite3 libc6 libstdc++6 fonts-dejavu-core fonts-quicksand; do
  grep -q "$p" <<<"$depends" || fail "the package does not depend on $p"
done

# The installed programs on the installed data (no --data): the desktop game offscreen ...
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
(cd "$work" && "$root/usr/bin/fruitcup" --screenshot "$work/shot.png" --frames 20 --seed 1) >"$work/game.out" 2>&1 \
  || { cat "$work/game.out"; fail "the installed fruitcup --screenshot"; }
file "$work/shot.png" | grep -q "PNG image data, 450 x 800" || fail "no screenshot of 450 x 800"
# ... and the driver, on a store of its own.
answers=$(printf 'load\nstep 30\ntap-fruit 0\nstep 30\nstate\nquit\n' |
  (cd "$work" && "$root/usr/bin/fruitcup-driver" --bare --prefs "$work/prefs.sqlite"))
[[ $(grep -c '^{"ok":true' <<<"$answers") -eq 6 ]] || { echo "$answers"; fail "the installed driver"; }
# That data is the installed one: damaged in the scratch root, both programs say so, naming it.
echo '{' >"$root/usr/share/fruitcup/config/GameConfig.json"
if "$root/usr/bin/fruitcup-driver" </dev/null >"$work/driver.out" 2>&1; then fail "the driver ran on damaged installed data"; fi
grep -q "$root/usr/share/fruitcup" "$work/driver.out" || { cat "$work/driver.out"; fail "the driver did not name the installed data"; }
if "$root/usr/bin/fruitcup" --screenshot "$work/shot2.png" --frames 1 >"$work/game2.out" 2>&1; then fail "the game ran on damaged installed data"; fi
grep -q "$root/usr/share/fruitcup" "$work/game2.out" || { cat "$work/game2.out"; fail "the game did not name the installed data"; }
# An explicit --data still wins.
printf 'state\nquit\n' | "$root/usr/bin/fruitcup-driver" --bare --data "$DATA_DIR" >"$work/data.out" 2>&1 || { cat "$work/data.out"; fail "--data"; }
grep -q '^{"ok":true' "$work/data.out" || { cat "$work/data.out"; fail "--data"; }
echo "package test passed"
