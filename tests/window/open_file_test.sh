#!/usr/bin/env bash
# End-to-end test of opening a game file in the real window: under Xvfb, `varnesh FILE.pgn`
# shows the menu and then the file's game in the replay at its start; End steps to the game's
# last move (the board changes), Home goes back to the very board of the start, and the store
# has no game in its history afterwards.
#
# usage: open_file_test.sh VARNESH VARNESH_DATA
# Exits 77 (skipped) only when Xvfb, xdotool or ImageMagick is missing. Every wait is bounded.
set -uo pipefail
VARNESH=$1
VARNESH_DATA=$2
HERE=$(cd "$(dirname "$0")" && pwd)

. "$HERE/xvfb_session.sh"
xvfb_require "open file test" Xvfb xdotool import convert compare python3
xvfb_start KEEP_OPEN_FILE_TEST

# The board of a picture (design points 20..748 across, 278..1088 up).
board() {  # board NAME OUT
    read -r ax ay <<< "$(px 20 1088)"
    read -r bx by <<< "$(px 748 278)"
    convert "$WORK/$1.png" -crop "$((bx - ax))x$((by - ay))+$ax+$ay" +repage "$WORK/$2.png"
}
differ() { compare -metric AE -fuzz 10% "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 | cut -d' ' -f1; }
still() { shot s1; board s1 s1b; sleep 0.4; shot s2; board s2 s2b; [ "$(differ s1b s2b)" = 0 ]; }

# A mate in seven moves, shared with the other game-file window test.
cp "$HERE/mate.pgn" "$WORK/mate.pgn"

start_game "$WORK/mate.pgn"

# Loading (3 s), the menu, then the replay slides in: the board stands still at the start.
sleep 4.5
wait_for 100 still || fail "the replay did not settle"
shot start; board start start_board
# (On the menu the keys below change nothing: only the replay passes the test.)

xdotool key --window "$WID" End
sleep 0.5
wait_for 50 still || fail "the board did not settle after End"
shot end; board end end_board
changed=$(differ start_board end_board)
[ "$changed" -gt 300 ] || fail "End did not step to the game's end ($changed pixels changed)"
echo "End stepped to the last move ($changed pixels of the board changed)"

xdotool key --window "$WID" Home
sleep 0.5
wait_for 50 still || fail "the board did not settle after Home"
shot home; board home home_board
back=$(differ start_board home_board)
[ "$back" -lt 200 ] || fail "Home did not bring back the start ($back pixels differ)"
echo "Home brought back the start ($back pixels differ: the last-move marks are gone too)"

kill "$GAME"; wait "$GAME" 2>/dev/null; GAME=""
! "$VARNESH_DATA" dump 2>/dev/null | grep -qE "[1-9][0-9]* saved games" || fail "the opened game was stored"
echo "PASS: the file opened in the replay, End and Home stepped through it, nothing stored"
