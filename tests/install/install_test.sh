#!/usr/bin/env bash
# The game as a player installs it.
#
# 1. `cmake --install` of the build into a temporary prefix: every file of the layout is there,
#    the menu entry is valid, the icons are PNGs of their size.
# 2. The installed varnesh, started from another folder with no VARNESH_* variable and a home of
#    its own, draws the menu exactly as the build's program does; it writes the player's data
#    into $XDG_DATA_HOME/varnesh and nothing into the prefix. The installed varnesh-engine
#    answers uci with uciok and searches; the installed varnesh-pgn reads and converts a game
#    file and exports the (empty) saved games of that data folder.
# 3. The Debian package of the build (cpack into a temporary folder): its fields, its files, the
#    programs in /usr/games, lintian (when installed) without an error. Unpacked somewhere else,
#    with one text of its resources changed, its game draws the changed text: it reads the
#    resources beside itself, not those of the source tree or of the first prefix; with no
#    XDG_DATA_HOME its data goes to ~/.local/share/varnesh.
#
# usage: install_test.sh BUILD_FOLDER BUILT_VARNESH PROJECT_VERSION
# Exits 77 (skipped) only when the Debian tools or python3-cairo are missing.
set -uo pipefail
BUILD=$1
BUILT_VARNESH=$2
VERSION=$3
HERE=$(cd "$(dirname "$0")" && pwd)
PY=/usr/bin/python3

for tool in dpkg-deb dpkg-shlibdeps cpack gzip; do
    command -v "$tool" >/dev/null || { echo "install test skipped: $tool is not installed"; exit 77; }
done
"$PY" -c "import cairo" 2>/dev/null || { echo "install test skipped: python3-cairo is missing"; exit 77; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
# No override of the resources or the data folder reaches the programs.
unset VARNESH_RESOURCES VARNESH_HOME XDG_DATA_HOME
export SDL_AUDIODRIVER=dummy
FRAMES=240  # the opening screen lasts 3 s (180 frames); then the menu stands still

# menu_shot PROGRAM PICTURE HOME [XDG_DATA_HOME]: the menu in English, started in a folder of its own.
menu_shot() {
    local dir="$WORK/cwd-$(basename "$2" .png)"
    mkdir -p "$dir" "$3"
    (cd "$dir" && env HOME="$3" ${4:+XDG_DATA_HOME="$4"} "$1" --screenshot "$2" --frames "$FRAMES" --lang en \
        > "$dir/log" 2>&1) || { cat "$dir/log"; fail "$1 --screenshot ended with an error"; }
    [ -s "$2" ] || fail "$1 wrote no screenshot"
}

# ---- 1. cmake --install ----------------------------------------------------------------------
PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" > "$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "cmake --install"; }
SIZES="16 24 32 48 64 128 256 512"
layout=(bin/varnesh bin/varnesh-engine bin/varnesh-pgn share/varnesh/Resources/data/book
        share/varnesh/Resources/data/localized/en/string.plist share/varnesh/Resources/hd/texture.png
        share/applications/varnesh.desktop share/man/man6/varnesh.6.gz share/man/man6/varnesh-engine.6.gz
        share/man/man6/varnesh-pgn.6.gz
        share/man/zh_TW/man6/varnesh.6.gz share/man/vi/man6/varnesh.6.gz
        share/varnesh/Resources/data/localized/zh-Hant/string.plist
        share/varnesh/Resources/data/localized/vi/string.plist share/varnesh/Resources/hd/texture2.png
        share/doc/varnesh/copyright share/doc/varnesh/changelog.gz)
for s in $SIZES; do layout+=("share/icons/hicolor/${s}x${s}/apps/varnesh.png"); done
for f in "${layout[@]}"; do [ -f "$PREFIX/$f" ] || fail "cmake --install did not install $f"; done
[ -x "$PREFIX/bin/varnesh" ] && [ -x "$PREFIX/bin/varnesh-engine" ] && [ -x "$PREFIX/bin/varnesh-pgn" ] ||
    fail "the programs are not executable"
for page in man6/varnesh man6/varnesh-engine man6/varnesh-pgn zh_TW/man6/varnesh vi/man6/varnesh; do
    name=$(basename "$page")
    gzip -dc "$PREFIX/share/man/$page.6.gz" | grep -m1 "^\.TH" | tr -d '\\' | grep -qix "\.TH $name 6 .*" ||
        fail "$page.6.gz is no manual page of $name in section 6"
done
entry="$PREFIX/share/applications/varnesh.desktop"
for line in "Type=Application" "Name=Varnesh Xiangqi" "Name\[zh_CN\]=.+" "Comment=.+" "Comment\[zh_CN\]=.+" \
            "Name\[zh_TW\]=.+" "Comment\[zh_TW\]=.+" "Name\[zh_HK\]=.+" "Comment\[zh_HK\]=.+" \
            "Name\[vi\]=.+" "Comment\[vi\]=.+" \
            "Icon=varnesh" "Exec=varnesh" "Terminal=false" "Categories=Game;BoardGame;"; do
    grep -Eqx "$line" "$entry" || fail "the menu entry has no line $line"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "the menu entry is not valid"
fi
"$PY" - "$PREFIX/share/icons/hicolor" $SIZES <<'EOF' || fail "an icon is not a PNG of its size"
import sys, cairo
root, sizes = sys.argv[1], [int(s) for s in sys.argv[2:]]
for s in sizes:
    img = cairo.ImageSurface.create_from_png("%s/%dx%d/apps/varnesh.png" % (root, s, s))
    if (img.get_width(), img.get_height()) != (s, s):
        sys.exit("icon %d is %dx%d" % (s, img.get_width(), img.get_height()))
    d, st = img.get_data(), img.get_stride()
    if d[(s // 2) * st + (s // 2) * 4 + 3] != 255 or d[3] != 0:  # opaque piece, clear corner
        sys.exit("icon %d: no round piece on a clear ground" % s)
EOF

# ---- 2. the installed programs ---------------------------------------------------------------
touch "$WORK/installed-stamp"
sleep 1  # a file written by the game below is newer than the stamp by whole seconds too
menu_shot "$BUILT_VARNESH" "$WORK/reference.png" "$WORK/home-reference"
menu_shot "$PREFIX/bin/varnesh" "$WORK/installed.png" "$WORK/home-installed" "$WORK/xdg-installed"
"$PY" "$HERE/check_menu.py" "$WORK/installed.png" "$WORK/reference.png" || fail "the installed game did not draw the menu"
[ -f "$WORK/xdg-installed/varnesh/UserDefault.plist" ] || fail "no settings in \$XDG_DATA_HOME/varnesh"
[ -e "$WORK/home-installed/.local/share/varnesh" ] && fail "data in ~/.local/share although XDG_DATA_HOME is set"
written=$(find "$PREFIX" -newer "$WORK/installed-stamp" | head -3)
[ -z "$written" ] || fail "the game wrote into its install prefix: $written"

engine_out=$(cd "$WORK" && printf 'uci\nisready\nposition startpos moves h2e2\ngo depth 4\nquit\n' |
             timeout 60 "$PREFIX/bin/varnesh-engine" 2>&1)
grep -qx "uciok" <<< "$engine_out" || { echo "$engine_out"; fail "the installed varnesh-engine did not answer uciok"; }
grep -q "^option name OwnBook" <<< "$engine_out" || fail "the engine named no options"
grep -Eqx "bestmove [a-i][0-9][a-i][0-9]" <<< "$engine_out" || { echo "$engine_out"; fail "the installed engine gave no move"; }
grep -q "cannot be read" <<< "$engine_out" && fail "the installed engine cannot read its book"

# pgn_check PROGRAM: varnesh-pgn reads a Chinese game and writes it in ICCS.
printf '[Event "install"]\n1. 炮二平五 马８进７ 1-0\n' > "$WORK/game.pgn"
pgn_check() {
    local out
    out=$(cd "$WORK" && "$1" check game.pgn 2>&1) || { echo "$out"; fail "$1 check failed"; }
    grep -qx "  moves read: 2 (chinese)" <<< "$out" || { echo "$out"; fail "$1 check did not read the game"; }
    out=$(cd "$WORK" && "$1" convert --to iccs game.pgn 2>&1) || { echo "$out"; fail "$1 convert failed"; }
    grep -qx "1. h2e2 h9g7 1-0" <<< "$out" || { echo "$out"; fail "$1 convert did not write the moves"; }
}
pgn_check "$PREFIX/bin/varnesh-pgn"
export_out=$(env HOME="$WORK/home-installed" XDG_DATA_HOME="$WORK/xdg-installed" "$PREFIX/bin/varnesh-pgn" export 2>&1) ||
    { echo "$export_out"; fail "the installed varnesh-pgn export failed"; }
grep -q "no saved games" <<< "$export_out" || { echo "$export_out"; fail "varnesh-pgn export did not read the data folder"; }

# ---- 3. the Debian package -------------------------------------------------------------------
cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/package" > "$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; fail "cpack -G DEB"; }
debs=("$WORK"/package/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = varnesh ] || fail "package name $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "package version $(field Version), not $VERSION"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
dpkg-deb --info "$deb" | grep -A2 "^ Description: ." | tail -1 | grep -q "^  [A-Za-z]" || fail "no long description"
depends=$(field Depends)
# The libraries come from dpkg-shlibdeps (with versions), the font is named.
for dep in "libc6 (>=" "libsdl2-2.0-0 (>=" "libsdl2-ttf-2.0-0 (>=" "libplist3 (>=" "libssl3 (>=" fonts-wqy-microhei \
           fonts-liberation2; do
    grep -qF "$dep" <<< "$depends" || fail "Depends lacks $dep: $depends"
done
dpkg-deb --contents "$deb" | awk '{print $6}' > "$WORK/contents"
packaged=(./usr/games/varnesh ./usr/games/varnesh-engine ./usr/games/varnesh-pgn ./usr/share/varnesh/Resources/data/book
          ./usr/share/applications/varnesh.desktop ./usr/share/man/man6/varnesh.6.gz
          ./usr/share/man/man6/varnesh-engine.6.gz ./usr/share/man/man6/varnesh-pgn.6.gz
          ./usr/share/man/zh_TW/man6/varnesh.6.gz ./usr/share/man/vi/man6/varnesh.6.gz
          ./usr/share/doc/varnesh/copyright ./usr/share/doc/varnesh/changelog.gz)
for s in $SIZES; do packaged+=("./usr/share/icons/hicolor/${s}x${s}/apps/varnesh.png"); done
for f in "${packaged[@]}"; do grep -qxF "$f" "$WORK/contents" || fail "the package lacks $f"; done
[ "$(grep -c "^\./usr/share/varnesh/Resources/.*[^/]$" "$WORK/contents")" = \
  "$(cd "$PREFIX/share/varnesh/Resources" && find . -type f | wc -l)" ] || fail "the package does not hold every resource"
grep -Eq "^\./usr/(bin|local)/" "$WORK/contents" && fail "the package installs programs outside /usr/games"
if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" > "$WORK/lintian.log" 2>&1 || { cat "$WORK/lintian.log"; fail "lintian reports errors"; }
    grep "^E:" "$WORK/lintian.log" && fail "lintian reports errors"
else
    echo "lintian is not installed: its check is skipped"
fi

# The unpacked package, moved away from every other copy, with the English text of the video
# bar changed in its own resources.
ROOT="$WORK/unpacked"
dpkg-deb -x "$deb" "$ROOT" || fail "dpkg-deb -x"
grep -qx "Exec=/usr/games/varnesh" "$ROOT/usr/share/applications/varnesh.desktop" || fail "the packaged entry does not start /usr/games/varnesh"
"$PY" - "$ROOT/usr/share/varnesh/Resources/data/localized/en/string.plist" <<'EOF' || fail "cannot change the packaged text"
import plistlib, sys
with open(sys.argv[1], "rb") as f:
    table = plistlib.load(f)
if "WatchAds" not in table:
    sys.exit("no WatchAds text in the table")
table["WatchAds"] = "Gifts"
with open(sys.argv[1], "wb") as f:
    plistlib.dump(table, f)
EOF
menu_shot "$ROOT/usr/games/varnesh" "$WORK/unpacked.png" "$WORK/home-unpacked"
"$PY" "$HERE/check_menu.py" "$WORK/unpacked.png" "$WORK/reference.png" --changed 340,8,646,72 ||
    fail "the packaged game did not draw its own resources"
[ -f "$WORK/home-unpacked/.local/share/varnesh/UserDefault.plist" ] || fail "no settings in ~/.local/share/varnesh"
engine_out=$(cd "$WORK" && printf 'uci\nquit\n' | timeout 30 "$ROOT/usr/games/varnesh-engine" 2>&1)
grep -qx "uciok" <<< "$engine_out" || fail "the packaged varnesh-engine did not answer uciok"
pgn_check "$ROOT/usr/games/varnesh-pgn"

echo "installed, packaged ($(basename "$deb"), $(wc -l < "$WORK/contents") entries) and started from both"
