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

for tool in Xvfb xdotool import convert compare python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "window test skipped: $tool is not installed"
        exit 77
    fi
done

WORK=$(mktemp -d)
export VARNESH_HOME="$WORK/home/"
mkdir -p "$VARNESH_HOME"
export SDL_AUDIODRIVER=dummy
# The X and font libraries keep caches to the end; leaks are checked by the headless tests.
export ASAN_OPTIONS=detect_leaks=0
XPID=""
GAME=""
cleanup() {
    [ -n "$GAME" ] && kill -9 "$GAME" 2>/dev/null
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
    if [ "${KEEP_WINDOW_TEST:-}" = "" ]; then rm -rf "$WORK"; else echo "pictures kept in $WORK"; fi
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -f "$WORK/game.log" ] && tail -20 "$WORK/game.log"
    exit 1
}

# A display of our own.
exec 3> "$WORK/display"
Xvfb -displayfd 3 -screen 0 1100x1400x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
XPID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$WORK/display")"

# The help pages were seen before: the first game opens without them.
"$VARNESH_DATA" set Base A56CDE46-6939-4EAE-A055-638A5243A874 1700000000 > /dev/null || fail "cannot seed the store"

WX=0 WY=0 SCALE=1
start_game() {
    "$VARNESH" --lang en > "$WORK/game.log" 2>&1 &
    GAME=$!
    WID=$(timeout 30 xdotool search --sync --onlyvisible --name '^Varnesh$' 2>/dev/null | head -1)
    [ -n "$WID" ] || fail "no window"
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    WX=$X WY=$Y
    SCALE=$(python3 -c "print($HEIGHT / 1366)")
}
# Design point (y up) to screen pixel.
px() { python3 -c "print(round($WX + $1 * $SCALE), round($WY + (1366 - $2) * $SCALE))"; }
shot() { import -window root "$WORK/$1.png" 2>/dev/null; }
rgb() {  # rgb FILE X Y (design) -> "r g b"
    read -r sx sy <<< "$(px "$2" "$3")"
    convert "$WORK/$1.png" -crop "1x1+$sx+$sy" -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
is_red() { read -r r g b <<< "$(rgb "$1" "$2" "$3")"; [ "$r" -gt 140 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]; }
click() {
    read -r sx sy <<< "$(px "$1" "$2")"
    xdotool mousemove "$sx" "$sy"
    sleep 0.05
    xdotool mousedown 1
    sleep 0.08
    xdotool mouseup 1
}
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
# Waits (at most $2 tenths of a second) for a condition given as the remaining words.
wait_for() {
    local limit=$1; shift
    for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
    return 1
}
menu_shown() { shot now && is_red now 210 900; }
levels_shown() { shot now && is_red now 210 1095; }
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
dimmed() { shot now && read -r r g b <<< "$(rgb now 384 1300)" && [ "$r" -lt 60 ]; }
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
