#!/usr/bin/env bash
# The long kill run: the real program under Xvfb killed KILLS times (default 40) in games,
# purchases and deletes (tests/stress/kill_test.sh says what is checked after each kill).
#
# usage: bench/stress/kill_long.sh [KILLS] [SEED] [BUILD]   (BUILD default build/stress-rel)
set -euo pipefail
cd "$(dirname "$0")/../.."
KILLS=${1:-40}
SEED=${2:-$RANDOM}
BUILD=${3:-build/stress-rel}
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$BUILD" -j 6 --target varnesh varnesh-data > /dev/null
start=$(date +%s)
tests/stress/kill_test.sh "$BUILD/desktop/varnesh" "$BUILD/tools/varnesh-data/varnesh-data" "$KILLS" "$SEED"
status=$?
echo "wall time: $(( $(date +%s) - start )) s for $KILLS kills (seed $SEED)"
exit "$status"
