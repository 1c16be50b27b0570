#!/usr/bin/env bash
# Resident memory and start-up time of the real program (not a test).
#
#   bench/stress/memory.sh [BUILD]     (BUILD default build/stress-rel, a Release build)
#
# 1. Start-up: wall time of `varnesh --screenshot FILE --frames 1` (offscreen: the process
#    starts, launches, draws its first frame, saves it and ends) against `--frames 61` (the same
#    with one more second of frames) and against `varnesh --help` (a process that only starts),
#    medians of 5 runs each.
# 2. Under Xvfb, in a window, the resident set (VmRSS of /proc/PID/status) of one varnesh
#    process: at the menu; after each round of 20 scene changes (menu -> history -> menu ->
#    statistics -> menu ...), 10 rounds = 200 changes; then during a game at level 10 (the store
#    seeded with level 10 unlocked and last chosen), sampled every 2 s over 20 s while the
#    computer thinks and plays. The figures of the rounds must not grow from one to the next.
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build/stress-rel}
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$BUILD" -j 6 --target varnesh varnesh-data > /dev/null || exit 1
VARNESH=$PWD/$BUILD/desktop/varnesh
VARNESH_DATA=$PWD/$BUILD/tools/varnesh-data/varnesh-data
. tests/window/xvfb_session.sh
xvfb_folder KEEP_MEMORY_BENCH

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
timed() { local t0 t1; t0=$(date +%s%N); "$@" > /dev/null 2>&1; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )); }
help=$(for _ in 1 2 3 4 5; do timed "$VARNESH" --help; done | median)
first=$(for _ in 1 2 3 4 5; do timed "$VARNESH" --screenshot "$WORK/f.png" --frames 1; done | median)
second=$(for _ in 1 2 3 4 5; do timed "$VARNESH" --screenshot "$WORK/f.png" --frames 61; done | median)
echo "start-up (median of 5): first frame drawn and saved ${first} ms; with 60 more frames ${second} ms; process that only starts (--help) ${help} ms"

command -v Xvfb > /dev/null && command -v xdotool > /dev/null || { echo "no Xvfb/xdotool: memory figures skipped"; exit 0; }
xvfb_display
"$VARNESH_DATA" set Base B8FA0410-194C-48FB-8516-74EFBB1565BB 10 > /dev/null
"$VARNESH_DATA" set Game FD190B02-1EF4-4335-830A-03474E3E5849 10 > /dev/null
start_game
rss() { awk '/VmRSS/ {print $2}' "/proc/$GAME/status"; }
sleep 5
echo "resident set at the menu: $(rss) kB"
line="resident set after each round of 20 scene changes (kB):"
for round in $(seq 10); do
    for _ in 1 2 3 4 5; do
        click 384 520; sleep 0.7; click 57 1309; sleep 0.7     # history and back
        click 384 320; sleep 0.7; click 57 1309; sleep 0.7     # statistics and back
    done
    sleep 0.5
    line="$line $(rss)"
done
echo "$line"
click 384 920; sleep 1.2                # the level list, scrolled to level 10
import -window root "$WORK/levels.png" 2>/dev/null; cp "$WORK/levels.png" /tmp/varnesh-memory-levels.png 2>/dev/null
click 384 "${LEVEL10_Y:-171}"; sleep 1.5   # the level-10 row, at the bottom of the scrolled list
import -window root /tmp/varnesh-memory-game.png 2>/dev/null
line="resident set during the level-10 game, every 2 s (kB):"
for _ in $(seq 10); do
    click 627 480.5; sleep 0.3; click 384 480.5   # the central cannon (refused once played)
    sleep 1.7
    line="$line $(rss)"
done
echo "$line"
kill -TERM "$GAME"; wait "$GAME"; GAME=""
