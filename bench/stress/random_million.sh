#!/usr/bin/env bash
# The million-event random run, as several seeded streams side by side: the streams spend most
# of their time waiting for the computer's worker in real time, so N streams of EVENTS events
# take about as long as one. Prints each stream's figures line and the totals; exits non-zero
# when any stream found a fault (its log names the seed and the event).
#
# usage: bench/stress/random_million.sh [STREAMS] [EVENTS] [FIRST_SEED] [BUILD]
#        (defaults 20 streams of 50000 events from seed 101, BUILD build/stress-rel)
set -uo pipefail
cd "$(dirname "$0")/../.."
STREAMS=${1:-20}
EVENTS=${2:-50000}
FIRST=${3:-101}
BUILD=${4:-build/stress-rel}
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$BUILD" -j 6 --target stress_random_test > /dev/null || exit 1
LOGS=$(mktemp -d)
start=$(date +%s)
for seed in $(seq "$FIRST" $((FIRST + STREAMS - 1))); do
    (VARNESH_STRESS_SEED=$seed VARNESH_STRESS_EVENTS=$EVENTS SDL_AUDIODRIVER=dummy \
        "$BUILD/tests/stress/stress_random_test" --gtest_filter=StressRandom.* > "$LOGS/$seed.log" 2>&1
     echo "status $?" >> "$LOGS/$seed.log") &
done
wait
failed=0
for seed in $(seq "$FIRST" $((FIRST + STREAMS - 1))); do
    grep -h "^seed $seed:" "$LOGS/$seed.log" || echo "seed $seed: no figures"
    grep -q "^status 0" "$LOGS/$seed.log" || { failed=1; echo "seed $seed FAILED, log kept: $LOGS/$seed.log"; }
done
python3 - "$LOGS" <<'PY'
import glob, re, sys, collections
totals, screens = collections.Counter(), collections.Counter()
for f in glob.glob(sys.argv[1] + "/*.log"):
    text = open(f).read()
    m = re.search(r"^seed \d+: (.*)$", text, re.M)
    if m:
        for part in m.group(1).split(", "):
            n, key = part.split(" ", 1)
            totals[key] += int(n)
    for name, n in re.findall(r"^\s+([A-Z]\w+)\s+(\d+)\s*$", text, re.M):
        screens[name] += int(n)
print("totals: " + ", ".join(f"{v} {k}" for k, v in totals.items()))
print(f"screens and popups reached ({len(screens)}): " + ", ".join(f"{k} {v}" for k, v in sorted(screens.items())))
PY
echo "wall time: $(( $(date +%s) - start )) s for $STREAMS streams of $EVENTS events"
[ "$failed" = 0 ] && rm -rf "$LOGS"
exit "$failed"
