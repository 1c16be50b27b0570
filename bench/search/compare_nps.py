#!/usr/bin/env python3
"""Compares the search speed of two varnesh-engine builds on the bench suite.

    compare_nps.py ENGINE_A ENGINE_B [--depth N] [--runs R]

Runs `bench N` on both engines R times each, alternating A, B, A, B, ... so that both see
the same machine load, and prints every run, the median nodes per second of each engine and
the ratio B / A of the medians. Beside the engine's own figure (nodes per second of wall time)
it prints nodes per second of the processor time the engine process used, which a busy
machine disturbs less. The node counts of the two engines must be equal (the bench
count is the search's signature: equal counts mean the same tree); a difference is reported
and the script exits with status 1, as it does when an engine fails or prints no figures.
"""

import argparse
import re
import resource
import statistics
import subprocess
import sys


def run_bench(engine, depth):
    """One `bench depth` run: (nodes, milliseconds as the engine reports them, processor
    seconds of the engine process)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    proc = subprocess.run([engine], input=f"bench {depth}\nquit\n", capture_output=True,
                          text=True, check=False)
    nodes = re.search(r"^Nodes searched: (\d+)", proc.stdout, re.M)
    millis = re.search(r"^Total time \(ms\): (\d+)", proc.stdout, re.M)
    if proc.returncode != 0 or nodes is None or millis is None:
        sys.exit(f"{engine}: bench {depth} failed (status {proc.returncode}):\n"
                 f"{proc.stdout}{proc.stderr}")
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return int(nodes.group(1)), int(millis.group(1)), cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("engine_a", help="reference engine (for example the landed build)")
    parser.add_argument("engine_b", help="engine under test")
    parser.add_argument("--depth", type=int, default=8, help="bench depth (default 8)")
    parser.add_argument("--runs", type=int, default=5, help="runs per engine (default 5)")
    args = parser.parse_args()
    if args.runs < 1 or args.depth < 1:
        parser.error("depth and runs must be at least 1")

    engines = {"A": args.engine_a, "B": args.engine_b}
    nps = {"A": [], "B": []}
    cpu_nps = {"A": [], "B": []}
    nodes_seen = {"A": set(), "B": set()}
    print(f"bench {args.depth}, {args.runs} runs each, alternating")
    print(f"A = {args.engine_a}\nB = {args.engine_b}")
    for run in range(1, args.runs + 1):
        for key in ("A", "B"):
            nodes, millis, cpu = run_bench(engines[key], args.depth)
            rate = nodes * 1000.0 / max(millis, 1)
            cpu_rate = nodes / max(cpu, 1e-3)
            nps[key].append(rate)
            cpu_nps[key].append(cpu_rate)
            nodes_seen[key].add(nodes)
            print(f"run {run} {key}: {nodes} nodes {millis} ms {rate:.0f} nodes/s, "
                  f"{cpu:.2f} s processor {cpu_rate:.0f} nodes/s", flush=True)

    med = {key: statistics.median(values) for key, values in nps.items()}
    cpu_med = {key: statistics.median(values) for key, values in cpu_nps.items()}
    for key in ("A", "B"):
        print(f"median {key}: {med[key]:.0f} nodes/s (processor time: {cpu_med[key]:.0f})")
    print(f"speed-up B / A: {med['B'] / med['A']:.3f} "
          f"(processor time: {cpu_med['B'] / cpu_med['A']:.3f})")
    if len(nodes_seen["A"]) != 1 or nodes_seen["A"] != nodes_seen["B"]:
        print(f"node counts differ: A {sorted(nodes_seen['A'])} B {sorted(nodes_seen['B'])}")
        return 1
    print(f"node counts equal: {nodes_seen['A'].pop()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
