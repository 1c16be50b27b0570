#!/usr/bin/env bash
# End-to-end test of the real program in a real window: under Xvfb, click through the menu to
# level 1, play the central cannon, see the computer's reply in a screenshot, close the window
# as a window manager would, start again and continue the stored game.
#
# usage: window_test.sh VARNESH VARNESH_DATA
# Exits 77 (skipped) only when Xvfb, xdotool or ImageMagick is missing. Every wait is bounded.
set -uo pipefail
VARNESH=$1
VARNESH_DATA=$2
HERE=$(cd "$(dirname "$0")" && pwd)

. "$HERE/xvfb_session.sh"
xvfb_require "window test" Xvfb xdotool import convert compare python3
xvfb_start KEEP_WINDOW_TEST

# The board region of a picture: rows 0-4 ("top") or 5-9 ("bottom") of the board, centred.
crop() {  # crop NAME PART OUT
    local y0=1088 y1=683
    [ "$2" = bottom ] && { y0=683; y1=278; }
    read -r ax ay <<< "$(px 20 "$y0")"
    read -r bx by <<< "$(px 748 "$y1")"
    convert "$WORK/$1.png" -crop "$((bx - ax))x$((by - ay))+$ax+$ay" +repage "$WORK/$3.png"
}
# Differing pixels of two pictures (10 % colour tolerance).
differ() { compare -metric AE -fuzz 10% "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 | cut -d' ' -f1; }
# The whole board is unchanged over half a second (effects and animations are over).
board_still() {
    shot a; crop a top at; crop a bottom ab; sleep 0.5; shot b; crop b top bt; crop b bottom bb
    [ "$(differ at bt)" = 0 ] && [ "$(differ ab bb)" = 0 ]
}
open_level_1() {
    wait_for 150 menu_shown || fail "the menu did not show"
    sleep 0.3
    click 384 920
    wait_for 50 levels_shown || fail "the level list did not show"
    sleep 0.5
    click 384 1112
}

# ---- first run: a move and the computer's answer ------------------------------------------
start_game
open_level_1
sleep 1
wait_for 200 board_still || fail "the game did not settle"
shot before; crop before top before_top
# Red's cannon h2e2: column 7, row 7 to column 4, row 7.
click 627 480.5
sleep 0.4
click 384 480.5
replied() { shot reply && crop reply top reply_top && [ "$(differ before_top reply_top)" -gt 300 ]; }
wait_for 300 replied || fail "no reply of the computer on the board"
wait_for 100 board_still || fail "the board did not settle after the reply"
shot after; crop after top after_top; crop after bottom after_bottom
crop before bottom before_bottom
[ "$(differ before_bottom after_bottom)" -gt 300 ] || fail "our move is not on the board"
echo "the computer answered (top half: $(differ before_top after_top) pixels changed)"

# ---- close the window: the game is stored, the program ends quickly -----------------------
t0=$(date +%s.%N)
python3 "$HERE/close_window.py" "$WID" || fail "cannot ask the window to close"
for _ in $(seq 50); do kill -0 "$GAME" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GAME" 2>/dev/null && fail "the program did not end within 5 s of closing its window"
wait "$GAME"; status=$?
GAME=""
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "closed in $(python3 -c "import time; print(round(time.time() - $t0, 2))") s"

# ---- second run: continue ----------------------------------------------------------------
start_game
open_level_1
sleep 1
wait_for 50 dimmed || fail "no continue prompt"
sleep 0.5
click 224 503   # YES
sleep 1
wait_for 200 board_still || fail "the continued game did not settle"
shot continued; crop continued top cont_top; crop continued bottom cont_bottom
top_diff=$(differ after_top cont_top); bottom_diff=$(differ after_bottom cont_bottom)
echo "continued board against the board before closing: $top_diff and $bottom_diff pixels differ"
[ "$bottom_diff" -lt 3000 ] && [ "$top_diff" -lt 3000 ] || fail "the continued game is not the stored one"
[ "$(differ before_top cont_top)" -gt 300 ] || fail "the continued game lacks the computer's move"
kill -TERM "$GAME"
for _ in $(seq 50); do kill -0 "$GAME" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GAME" 2>/dev/null && fail "SIGTERM did not end the program within 5 s"
wait "$GAME"; status=$?; GAME=""
[ "$status" = 0 ] || fail "the program ended with status $status after SIGTERM"
echo "PASS"
