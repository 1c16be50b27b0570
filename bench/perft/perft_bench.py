#!/usr/bin/env python3
"""Perft speed of varnesh-engine against fairy-stockfish, measured side by side in one run.

usage: perft_bench.py [--engine PATH] [--quick]

Runs perft 5 from the start position and perft 5 on three middlegame positions (perft 4 with
--quick) in both programs, one after the other for each position, and prints the nodes per
second of each and their ratio. Time is taken from sending "go perft" to reading the total,
the same way for both programs; both are already running and set to the position.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from perft_compare import default_engine  # noqa: E402
from uci_pipe import FAIRY, Engine  # noqa: E402

POSITIONS = [
    ("start", "startpos", 5),
    ("middlegame_1", "1rbakabr1/9/2n3nc1/p3p2Rp/2p3p2/2P3P2/Pc2P3P/1CN1C1N2/9/1RBAKAB2 b", 5),
    ("middlegame_2", "1r1akabr1/9/c1n1b1n1c/2p1pRpCp/p8/2P6/P3P1P1P/2N1C1N2/9/2BAKABR1 b", 5),
    ("middlegame_3", "1rbakabr1/9/4c1nc1/pC2p2Cp/2Pn2p2/9/P3P1P1P/2N3N2/9/1RBAKABR1 w", 5),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", default=default_engine())
    parser.add_argument("--quick", action="store_true", help="depth 4 instead of 5")
    args = parser.parse_args()
    if not args.engine or not os.path.exists(args.engine):
        sys.exit("varnesh-engine not found; build it (Release) and pass --engine")
    ours = Engine([args.engine])
    fairy = Engine([FAIRY], fairy=True)
    print("%-14s %5s %12s %14s %14s %7s" % ("position", "depth", "nodes", "varnesh n/s",
                                             "fairy-sf n/s", "ratio"))
    sum_ours = sum_fairy = 0.0
    total = 0
    for name, fen, depth in POSITIONS:
        if args.quick:
            depth -= 1
        ours.set_position(fen)
        fairy.set_position(fen)
        n_ours, _, t_ours = ours.perft(depth)
        n_fairy, _, t_fairy = fairy.perft(depth)
        if n_ours != n_fairy:
            print("%s: counts differ (%d against %d)" % (name, n_ours, n_fairy))
            return 1
        nps_ours, nps_fairy = n_ours / t_ours, n_fairy / t_fairy
        print("%-14s %5d %12d %14.0f %14.0f %6.2fx" % (name, depth, n_ours, nps_ours, nps_fairy,
                                                       nps_ours / nps_fairy))
        sys.stdout.flush()
        sum_ours += t_ours
        sum_fairy += t_fairy
        total += n_ours
    print("%-14s %5s %12d %14.0f %14.0f %6.2fx" % ("all", "", total, total / sum_ours,
                                                   total / sum_fairy, sum_fairy / sum_ours))
    ours.close()
    fairy.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
