#!/usr/bin/env bash
# End-to-end test of the replay's File popup in the real window: under Xvfb, `varnesh FILE.pgn`
# opens the game; End steps to its last move; File, then "Copy the position (FEN)" puts the
# final position on the desktop's clipboard (read back with xclip, compared with what
# `varnesh-pgn fen` says of the file); File, then "Save as a game file" writes a new file into
# $XDG_DOCUMENTS_DIR that holds the same game; nothing is stored in the history.
#
# usage: file_actions_test.sh VARNESH VARNESH_DATA VARNESH_PGN
# Exits 77 (skipped) only when Xvfb, xdotool, xclip or ImageMagick is missing. Every wait is bounded.
set -uo pipefail
VARNESH=$1
VARNESH_DATA=$2
VARNESH_PGN=$3
HERE=$(cd "$(dirname "$0")" && pwd)

. "$HERE/xvfb_session.sh"
xvfb_require "file actions test" Xvfb xdotool xclip import python3
xvfb_start KEEP_FILE_ACTIONS_TEST
export XDG_DOCUMENTS_DIR="$WORK/docs"

# A mate in seven moves, shared with the other game-file window test.
cp "$HERE/mate.pgn" "$WORK/mate.pgn"
expected=$("$VARNESH_PGN" fen "$WORK/mate.pgn") || fail "varnesh-pgn fen failed"

start_game "$WORK/mate.pgn"
# Loading (3 s), the menu, then the replay slides in.
sleep 5
xdotool key --window "$WID" End
sleep 0.6

# The popup's buttons, in design points: File at the top left, then a row of the popup.
open_popup_and() {  # open_popup_and Y
    click 161 1314
    sleep 0.6
    click 384 "$1"
    sleep 0.6
}
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }

copied=""
for _ in 1 2 3; do
    open_popup_and 704
    copied=$(clipboard)
    [ -n "$copied" ] && break
done
[ "$copied" = "$expected" ] || fail "the clipboard holds '$copied', not the final position '$expected'"
echo "Copy FEN: the clipboard holds the final position $copied"

open_popup_and 816
for _ in $(seq 20); do [ -n "$(ls "$XDG_DOCUMENTS_DIR" 2>/dev/null)" ] && break; sleep 0.2; done
files=("$XDG_DOCUMENTS_DIR"/varnesh-*.pgn)
[ -f "${files[0]}" ] || fail "no game file in $XDG_DOCUMENTS_DIR"
[ ${#files[@]} -eq 1 ] || fail "${#files[@]} files written for one export"
saved=$("$VARNESH_PGN" fen "${files[0]}")
[ "$saved" = "$expected" ] || fail "the saved file ends at '$saved', not '$expected'"
echo "Save: ${files[0]##*/} holds the same game"

kill "$GAME"; wait "$GAME" 2>/dev/null; GAME=""
! "$VARNESH_DATA" dump 2>/dev/null | grep -qE "[1-9][0-9]* saved games" || fail "the opened game was stored"
echo "PASS: the FEN went to the desktop's clipboard and the game to a new file, nothing stored"
