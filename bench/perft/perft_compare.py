#!/usr/bin/env python3
"""Compares perft counts of varnesh-engine with fairy-stockfish, position by position.

usage: perft_compare.py [--engine PATH] [--positions FILE] [--extra-depth N]

The engine defaults to build/release/tools/varnesh-engine/varnesh-engine (what scripts/run
builds).

Each line of the positions file is "name | <board> <side> | depth". For every position both
programs run "go perft <depth>"; on a difference the per-move counts are compared and the moves
that differ are followed down until the first wrong node is found and printed as a FEN plus
moves. Exit status 0 when every count agrees, 1 otherwise.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uci_pipe import FAIRY, Engine  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def default_engine():
    for build in ("build/release", "build"):
        path = os.path.join(ROOT, build, "tools/varnesh-engine/varnesh-engine")
        if os.path.exists(path):
            return path
    return None


def read_positions(path):
    positions = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, fen, depth = [part.strip() for part in line.split("|")]
            positions.append((name, fen, int(depth)))
    return positions


def locate(ours, fairy, fen, moves, depth, counts):
    """Follows a differing count down to the deepest node whose count still differs.

    Returns (moves, only_ours, only_fairy, counts): the moves to that node, the root moves
    only one program lists there, and the two counts of the node at the depth left."""
    ours.set_position(fen, moves)
    fairy.set_position(fen, moves)
    _, div_ours, _ = ours.perft(depth)
    _, div_fairy, _ = fairy.perft(depth)
    only_ours = sorted(set(div_ours) - set(div_fairy))
    only_fairy = sorted(set(div_fairy) - set(div_ours))
    if only_ours or only_fairy or depth == 1:
        return moves, only_ours, only_fairy, counts
    for move in sorted(div_ours):
        if div_ours[move] != div_fairy[move]:
            return locate(ours, fairy, fen, moves + [move], depth - 1,
                          (depth - 1, div_ours[move], div_fairy[move]))
    # Same moves and counts one level down: the node's own total was miscounted.
    return moves, [], [], counts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", default=default_engine())
    parser.add_argument("--positions", default=os.path.join(HERE, "positions.txt"))
    parser.add_argument("--extra-depth", type=int, default=0,
                        help="add this to every depth of the file")
    args = parser.parse_args()
    if not args.engine or not os.path.exists(args.engine):
        sys.exit("varnesh-engine not found; build it and pass --engine")
    if not os.path.exists(FAIRY):
        sys.exit("fairy-stockfish is not installed (%s)" % FAIRY)

    ours = Engine([args.engine])
    fairy = Engine([FAIRY], fairy=True)
    failures = 0
    print("%-28s %5s %14s %14s  %s" % ("position", "depth", "varnesh", "fairy-sf", "verdict"))
    for name, fen, depth in read_positions(args.positions):
        depth += args.extra_depth
        ours.set_position(fen)
        fairy.set_position(fen)
        n_ours, _, _ = ours.perft(depth)
        n_fairy, _, _ = fairy.perft(depth)
        same = n_ours == n_fairy
        print("%-28s %5d %14d %14d  %s" % (name, depth, n_ours, n_fairy, "ok" if same else "DIFF"))
        sys.stdout.flush()
        if not same:
            failures += 1
            moves, only_ours, only_fairy, counts = locate(ours, fairy, fen, [], depth,
                                                          (depth, n_ours, n_fairy))
            print("    deepest difference at: %s moves %s" % (fen, " ".join(moves)))
            print("    perft %d there: varnesh %d, fairy-stockfish %d" % counts)
            print("    moves only varnesh lists: %s" % (" ".join(only_ours) or "none"))
            print("    moves only fairy-stockfish lists: %s" % (" ".join(only_fairy) or "none"))
    ours.close()
    fairy.close()
    print("all counts agree" if failures == 0 else "%d position(s) differ" % failures)
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
