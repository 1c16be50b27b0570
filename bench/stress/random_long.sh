#!/usr/bin/env bash
# The long random-input run of the whole program (tests/stress/RandomPlay.h): a Release build of
# the stress test, one seeded stream of EVENTS events (default a million), with its figures:
# events, restarts, backgrounds, ways out to the menu, store checks, games replayed and the
# screens and popups reached, and the wall time. A failure prints the seed and the event.
#
# usage: bench/stress/random_long.sh [EVENTS] [SEED] [BUILD]   (BUILD default build/stress-rel)
set -euo pipefail
cd "$(dirname "$0")/../.."
EVENTS=${1:-1000000}
SEED=${2:-1}
BUILD=${3:-build/stress-rel}
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$BUILD" -j 6 --target stress_random_test > /dev/null
start=$(date +%s)
VARNESH_STRESS_SEED=$SEED VARNESH_STRESS_EVENTS=$EVENTS SDL_AUDIODRIVER=dummy \
    "$BUILD/tests/stress/stress_random_test" --gtest_filter=StressRandom.* 2>&1 |
    grep -v -e "no view; running without drawing" -e ": restart ("
status=${PIPESTATUS[0]}
echo "wall time: $(( $(date +%s) - start )) s for $EVENTS events (seed $SEED)"
exit "$status"
