#!/usr/bin/env bash
# The desktop program's command line, run as a user would run it: a size below the smallest
# screen and --headless without a frame count are refused with one line on the standard error
# and status 2, before anything is drawn or the data folder is taken; the smallest size and odd
# shapes run; --help and the manual page both tell the smallest size and the --headless rule.
#
# usage: command_line_test.sh VARNESH MANUAL_PAGE
set -uo pipefail
VARNESH=$1
MANUAL=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export VARNESH_HOME="$WORK/home/" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
mkdir -p "$VARNESH_HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# refused "ARGS" "PART OF THE MESSAGE"
refused() {
    # shellcheck disable=SC2086
    timeout 20 "$VARNESH" $1 > "$WORK/out" 2> "$WORK/err"
    local status=$?
    [ "$status" = 2 ] || fail "$1: status $status, not 2"
    [ "$(wc -l < "$WORK/err")" = 1 ] || fail "$1: $(wc -l < "$WORK/err") lines on the standard error, not one"
    grep -q -- "$2" "$WORK/err" || fail "$1: the message does not say \"$2\": $(cat "$WORK/err")"
    [ -s "$WORK/out" ] && fail "$1: wrote to the standard output"
}
refused "--size 200x1600" "below the smallest screen, 320x480"
refused "--size 319x480" "below the smallest screen, 320x480"
refused "--size 320x479" "below the smallest screen, 320x480"
refused "--size 0x0" "below the smallest screen"
refused "--size 9000x9000" "beyond the largest screen"
refused "--size 500x" "WIDTHxHEIGHT"
refused "--size -500x1366" "WIDTHxHEIGHT"
refused "--headless" "--headless needs --frames"
refused "--headless --size 500x1366" "--headless needs --frames"
[ -e "$VARNESH_HOME/UserDefault.plist" ] && fail "a refused start wrote to the data folder"

# ran "ARGS": ends by itself with status 0 within the bound.
ran() {
    # shellcheck disable=SC2086
    timeout 60 "$VARNESH" $1 > "$WORK/out" 2> "$WORK/err"
    local status=$?
    [ "$status" = 0 ] || fail "$1: status $status: $(tail -3 "$WORK/err")"
}
ran "--headless --frames 5 --size 320x480"
ran "--headless --frames 5 --size 500x1366"
ran "--screenshot $WORK/tall.png --size 320x1600"
[ -s "$WORK/tall.png" ] || fail "no screenshot at 320x1600"

"$VARNESH" --help > "$WORK/help" 2>&1 || fail "--help failed"
for needle in "at least 320x480" "needs --frames"; do
    grep -q -- "$needle" "$WORK/help" || fail "--help does not say \"$needle\""
done
for needle in '320x480' 'headless' 'It needs'; do
    grep -q -- "$needle" "$MANUAL" || fail "the manual page does not say \"$needle\""
done

[ "$failures" = 0 ] || exit 1
echo "the command line refuses and accepts as documented"
