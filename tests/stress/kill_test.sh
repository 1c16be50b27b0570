#!/usr/bin/env bash
# Kill test of the real program: under Xvfb, varnesh is driven by clicks (xdotool) into a game
# against the computer, a two-player game, a purchase in the shop or the delete of a saved game,
# killed with SIGKILL at a random moment of it, and started again. After every kill:
#   - `varnesh-data verify` passes (both groups match their tokens) and no group was set aside;
#   - every stored entry decrypts, the saved games are game records (store_summary.py);
#   - no coin or prop appears or vanishes: a purchase is either wholly there or not at all;
#   - the saved games are never fewer, except by the one delete the round confirmed;
#   - a game under way before the kill is offered to continue (the continue prompt dims the
#     level list) and holds at least one move.
#
# usage: kill_test.sh VARNESH VARNESH_DATA [KILLS] [SEED]
# KILLS defaults to 4, SEED to 1 (the kill moments and the order of the rounds; printed on a
# failure). Exits 77 (skipped) only when Xvfb, xdotool or ImageMagick is missing.
set -uo pipefail
VARNESH=$1
VARNESH_DATA=$2
KILLS=${3:-4}
SEED=${4:-1}
HERE=$(cd "$(dirname "$0")" && pwd)
RANDOM=$SEED

. "$HERE/../window/xvfb_session.sh"
xvfb_require "kill test" Xvfb xdotool import convert python3
xvfb_start KEEP_KILL_TEST
ROUND=0
fail() {
    echo "FAIL (seed $SEED, round $ROUND): $*"
    [ -f "$WORK/game.log" ] && tail -20 "$WORK/game.log"
    exit 1
}

kill_game() {
    kill -9 "$GAME" 2>/dev/null
    wait "$GAME" 2>/dev/null
    GAME=""
}
# Board cell (column 0-8 from the left, row 0-9 from the top) to a design point.
cell() { python3 -c "print(384 + ($1 - 4) * 81, 480.5 + (7 - $2) * 81)"; }
click_cell() { read -r x y <<< "$(cell "$1" "$2")"; click "$x" "$y"; }
# Random milliseconds below $1, as seconds for sleep.
ms() { python3 -c "print(($RANDOM % $1) / 1000)"; }

summary() { eval "$(python3 "$HERE/store_summary.py" "$VARNESH_DATA")" || fail "cannot read the store"; }
check_store() {
    "$VARNESH_DATA" verify > "$WORK/verify.txt" || { cat "$WORK/verify.txt"; fail "the store does not verify"; }
    ls "$VARNESH_HOME" | grep -q rejected && fail "a group was set aside as rejected"
    summary
    [ "$BAD" = 0 ] || { "$VARNESH_DATA" dump | head -40; fail "$BAD stored entries do not decrypt or are no game records"; }
    for n in "$COINS" "$UNDOS" "$HINTS" "$RELIVES"; do [ "$n" -ge 0 ] || fail "a negative counter: $n"; done
}

check_store
KILLS_DONE=0
while [ "$KILLS_DONE" -lt "$KILLS" ]; do
    ROUND=$((ROUND + 1))
    summary
    P_COINS=$COINS P_UNDOS=$UNDOS P_RECORDS=$RECORDS P_SNAP1=$SNAP1
    kinds=(ai ai purchase)
    [ "$RECORDS" -gt 0 ] && kinds+=(delete delete)
    [ "$SNAP2P" = 0 ] && kinds+=(twoplayer)
    kind=${kinds[$((RANDOM % ${#kinds[@]}))]}
    start_game
    wait_for 300 menu_shown || fail "the menu did not show"
    sleep 0.3
    deleted_allowed=0
    case $kind in
    ai)
        click 384 920
        wait_for 50 levels_shown || fail "the level list did not show"
        sleep 0.5
        click 384 1112
        sleep 1.2
        if [ "$P_SNAP1" -gt 0 ]; then
            wait_for 30 dimmed || fail "the interrupted game ($P_SNAP1 moves) is not offered to continue"
            sleep 0.4
            click 224 503   # YES
            sleep 1.5
        fi
        # Red's left rook up and down its file, the computer answering in between; killed
        # while the moves go on.
        deadline=$(python3 -c "print(3 + ($RANDOM % 4000) / 1000)")
        t0=$(date +%s.%N)
        while python3 -c "import sys,time; sys.exit(0 if time.time() - $t0 < $deadline else 1)"; do
            click_cell 0 9; sleep 0.3; click_cell 0 8; sleep "$(ms 1500)"
            click_cell 0 8; sleep 0.3; click_cell 0 9; sleep "$(ms 1500)"
        done
        expect_snapshot=1
        ;;
    twoplayer)
        # A two-player game of both left rooks up and down: the third repetition draws it and
        # it is saved; killed at a random moment of it (also as it ends).
        click 384 720
        sleep 2.5
        stop_after=$((RANDOM % 14))
        plies=(0 9 0 8  0 0 0 1  0 8 0 9  0 1 0 0)
        n=0
        for rep in 1 2 3 4; do
            for i in 0 4 8 12; do
                [ "$n" -ge "$stop_after" ] && break 2
                click_cell "${plies[$i]}" "${plies[$((i + 1))]}"; sleep 0.25
                click_cell "${plies[$((i + 2))]}" "${plies[$((i + 3))]}"; sleep 0.6
                n=$((n + 1))
            done
        done
        sleep "$(ms 2000)"
        expect_snapshot=0
        ;;
    purchase)
        click 136 1326   # the coin button
        sleep 0.8
        click 539 906    # "Props"
        sleep 0.5
        click 602 790    # five undos for 2000 coins
        sleep "$(ms 400)"
        expect_snapshot=0
        ;;
    delete)
        click 384 520
        sleep 1.2
        click 204 880    # the newest game's Delete
        sleep 0.8
        click 264 523    # confirm
        sleep "$(ms 400)"
        deleted_allowed=1
        expect_snapshot=0
        ;;
    esac
    kill_game
    KILLS_DONE=$((KILLS_DONE + 1))
    check_store
    echo "round $ROUND ($kind): killed; coins $COINS undos $UNDOS, $RECORDS saved games, level-1 game of $SNAP1 moves"
    [ "$RECORDS" -ge $((P_RECORDS - deleted_allowed)) ] || fail "saved games dropped from $P_RECORDS to $RECORDS"
    if [ "$kind" = purchase ]; then
        { [ "$COINS" = "$P_COINS" ] && [ "$UNDOS" = "$P_UNDOS" ]; } ||
            { [ "$COINS" = $((P_COINS - 2000)) ] && [ "$UNDOS" = $((P_UNDOS + 5)) ]; } ||
            fail "a purchase half stored: coins $P_COINS -> $COINS, undos $P_UNDOS -> $UNDOS"
    else
        [ "$COINS" = "$P_COINS" ] && [ "$UNDOS" = "$P_UNDOS" ] ||
            fail "coins or undos changed without a purchase: $P_COINS -> $COINS, $P_UNDOS -> $UNDOS"
    fi
    if [ "$expect_snapshot" = 1 ]; then
        [ "$SNAP1" -gt 0 ] || fail "the game killed in play left nothing to continue"
    fi
done

# The last start: the program comes up on what the kills left and ends cleanly.
start_game
wait_for 300 menu_shown || fail "the menu did not show after the last kill"
kill -TERM "$GAME"
for _ in $(seq 50); do kill -0 "$GAME" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GAME" 2>/dev/null && fail "SIGTERM did not end the program"
wait "$GAME"; GAME=""
check_store
echo "PASS: $KILLS_DONE kills (seed $SEED)"
