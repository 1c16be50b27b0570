# Sourced by the tests (and the memory benchmark) that drive the real program in a real window: a
# display of their own under Xvfb, a fresh writable folder, the program started and clicked as a
# player would, and pictures of the screen. The sourcing script sets VARNESH and VARNESH_DATA, then
# calls xvfb_require and xvfb_start (or xvfb_folder and, later, xvfb_display). Points are design
# points (768 x 1366, y up), as the program lays its screens out.

# Exits 77 (skipped) when one of the tools is missing. $1 names the test in the message.
xvfb_require() {
    local name=$1; shift
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "$name skipped: $tool is not installed"
            exit 77
        fi
    done
}

# The failure of the test: one line, the end of the program's log, exit 1. A test may define its
# own after sourcing, to say more.
fail() {
    echo "FAIL: $*"
    [ -f "$WORK/game.log" ] && tail -20 "$WORK/game.log"
    exit 1
}

# Makes $WORK (removed at exit unless the variable named by $1 is set) with the program's writable
# folder in it, and marks the help pages as seen, so that the first game opens without them.
XPID=""
GAME=""
xvfb_folder() {
    KEEP_VAR=$1
    WORK=$(mktemp -d)
    export VARNESH_HOME="$WORK/home/"
    mkdir -p "$VARNESH_HOME"
    export SDL_AUDIODRIVER=dummy
    # The X and font libraries keep caches to the end; leaks are checked by the headless tests.
    export ASAN_OPTIONS=detect_leaks=0
    trap xvfb_cleanup EXIT
    "$VARNESH_DATA" set Base A56CDE46-6939-4EAE-A055-638A5243A874 1700000000 > /dev/null ||
        fail "cannot seed the store"
}
# Starts Xvfb on a display of its own and points DISPLAY at it.
xvfb_display() {
    exec 3> "$WORK/display"
    Xvfb -displayfd 3 -screen 0 1100x1400x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
    XPID=$!
    for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
    [ -s "$WORK/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -1 "$WORK/display")"
}
# Both: the folder, then the display.
xvfb_start() {
    xvfb_folder "$1"
    xvfb_display
}
xvfb_cleanup() {
    [ -n "$GAME" ] && kill -9 "$GAME" 2>/dev/null
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
    if [ -z "${!KEEP_VAR:-}" ]; then rm -rf "$WORK"; else echo "kept in $WORK"; fi
}

# Starts the program in English (with any further arguments given) and waits for its window:
# $GAME is its pid, $WID its window.
WX=0 WY=0 SCALE=1
start_game() {
    "$VARNESH" --lang en "$@" >> "$WORK/game.log" 2>&1 &
    GAME=$!
    WID=$(timeout 30 xdotool search --sync --onlyvisible --name '^Varnesh$' 2>/dev/null | head -1)
    [ -n "$WID" ] || fail "no window"
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    WX=$X WY=$Y
    SCALE=$(python3 -c "print($HEIGHT / 1366)")
}
# Design point to screen pixel.
px() { python3 -c "print(round($WX + $1 * $SCALE), round($WY + (1366 - $2) * $SCALE))"; }
# A picture of the screen: $WORK/NAME.png.
shot() { import -window root "$WORK/$1.png" 2>/dev/null; }
rgb() {  # rgb NAME X Y -> "r g b" of the picture at the design point
    read -r sx sy <<< "$(px "$2" "$3")"
    convert "$WORK/$1.png" -crop "1x1+$sx+$sy" -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
is_red() { read -r r g b <<< "$(rgb "$1" "$2" "$3")"; [ "$r" -gt 140 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]; }
# A press and release of the left button at a design point.
click() {
    read -r sx sy <<< "$(px "$1" "$2")"
    xdotool mousemove "$sx" "$sy"
    sleep 0.05
    xdotool mousedown 1
    sleep 0.08
    xdotool mouseup 1
}
# Waits (at most $1 tenths of a second) for a condition given as the remaining words.
wait_for() {
    local limit=$1; shift
    for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
    return 1
}
# What is on the screen: the menu's first button, the level list's first row, a dimmed screen
# behind the continue prompt.
menu_shown() { shot now && is_red now 210 900; }
levels_shown() { shot now && is_red now 210 1095; }
dimmed() { shot now && read -r r g b <<< "$(rgb now 384 1300)" && [ "$r" -lt 60 ]; }
