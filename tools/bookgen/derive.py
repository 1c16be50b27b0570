#!/usr/bin/env python3
"""Derives the opening repertoire (repertoire.txt) by analysing positions with fairy-stockfish.

Only needed to regenerate the repertoire; the game never runs it. Usage:
    tools/bookgen/derive.py [--positions 4000] [--depth 11] [--jobs 14] > tools/bookgen/repertoire.txt

The tree grows best-first from the start position: the position most likely to be reached
(the product of the move probabilities along its path) is analysed next, with MultiPV, and its
book moves are the moves within a margin of the best one, weighted by their score. The lines
of openings.txt are always expanded, and from the end of each line the strongest continuation
is followed to MIN_PLY. A position whose mirror image is already in the tree is not analysed
again (the book stores one of the two).
"""
import argparse
import heapq
import math
import os
import re
import subprocess
import sys
import threading
from concurrent.futures import ThreadPoolExecutor

ENGINE = '/usr/games/fairy-stockfish'
START_FEN = 'rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR'
MARGIN = 40        # centipawns behind the best move that a book move may be
MAX_MOVES = 5      # book moves per position from the analysis
SCALE = 25.0       # weight = 100 * exp(-(best - score) / SCALE)
MAX_WEIGHT = 100   # weight of the best move (a named move scored above it is capped)
LINE_FLOOR = 60    # least weight of a move named in openings.txt: theory is played often
MIN_PLY = 12       # forced continuation depth after an opening line
MAX_PLY = 20       # no position deeper than this is expanded


def parse_board(fen):
    rows = []
    for row in fen.split('/'):
        cells = []
        for ch in row:
            cells.extend('.' * int(ch) if ch.isdigit() else ch)
        rows.append(cells)
    return rows  # rows[0] is Black's back rank (ICCS rank 9)


def board_fen(rows):
    out = []
    for cells in rows:
        s, run = '', 0
        for c in cells:
            if c == '.':
                run += 1
            else:
                s += (str(run) if run else '') + c
                run = 0
        out.append(s + (str(run) if run else ''))
    return '/'.join(out)


def apply_iccs(fen, mv):
    rows = parse_board(fen)
    fx, fy, tx, ty = ord(mv[0]) - 97, 9 - int(mv[1]), ord(mv[2]) - 97, 9 - int(mv[3])
    piece = rows[fy][fx]
    assert piece != '.', (fen, mv)
    rows[fy][fx] = '.'
    rows[ty][tx] = piece
    return board_fen(rows)


def mirror_fen(fen):
    return board_fen([list(reversed(r)) for r in parse_board(fen)])


def mirror_iccs(mv):
    f = lambda c: chr(97 + 8 - (ord(c) - 97))
    return f(mv[0]) + mv[1] + f(mv[2]) + mv[3]


SQ = re.compile(r'([a-i])(10|[1-9])')


def fs_to_iccs(m):
    (a, r1), (b, r2) = SQ.findall(m)[:2]
    return f'{a}{int(r1) - 1}{b}{int(r2) - 1}'


def iccs_to_fs(m):
    return f'{m[0]}{int(m[1]) + 1}{m[2]}{int(m[3]) + 1}'


class Engine:
    def __init__(self):
        self.p = subprocess.Popen([ENGINE], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.send('uci')
        self.send('setoption name UCI_Variant value xiangqi')
        self.send('setoption name Threads value 1')
        self.send('setoption name Hash value 64')
        self.sync()

    def send(self, s):
        self.p.stdin.write(s + '\n')
        self.p.stdin.flush()

    def sync(self):
        self.send('isready')
        while self.p.stdout.readline().strip() != 'readyok':
            pass

    def analyse(self, fen, side, depth, multipv, searchmoves=None):
        """[(iccs move, centipawns for the side to move)], best first."""
        self.send(f'setoption name MultiPV value {multipv}')
        self.send('ucinewgame')
        self.send(f'position fen {fen} {side} - - 0 1')
        go = f'go depth {depth}'
        if searchmoves:
            go += ' searchmoves ' + ' '.join(iccs_to_fs(m) for m in searchmoves)
        self.send(go)
        lines = {}
        while True:
            f = self.p.stdout.readline().split()
            if not f:
                continue
            if f[0] == 'bestmove':
                break
            if f[0] == 'info' and 'multipv' in f and 'pv' in f and 'score' in f:
                k = int(f[f.index('multipv') + 1])
                i = f.index('score')
                v = int(f[i + 2])
                if f[i + 1] == 'mate':
                    v = 30000 - abs(v) if v > 0 else -30000 + abs(v)
                lines[k] = (fs_to_iccs(f[f.index('pv') + 1]), v)
        return [lines[k] for k in sorted(lines)]


local = threading.local()


def engine():
    if not hasattr(local, 'e'):
        local.e = Engine()
    return local.e


def read_openings(path):
    lines = []
    with open(path) as fh:
        for raw in fh:
            raw = raw.split('#', 1)[0].split()
            if raw:
                lines.append(raw)
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--positions', type=int, default=4000)
    ap.add_argument('--depth', type=int, default=11)
    ap.add_argument('--jobs', type=int, default=max(1, (os.cpu_count() or 2) - 1))
    ap.add_argument('--openings', default=os.path.join(os.path.dirname(__file__), 'openings.txt'))
    ap.add_argument('--reshape', metavar='REPERTOIRE',
                    help='only reweight the rows of an existing repertoire (no analysis)')
    args = ap.parse_args()

    # Moves named by the opening lines, per position (board, side) as reached.
    named = {}
    for line in read_openings(args.openings):
        fen, side = START_FEN, 'w'
        for ply, mv in enumerate(line):
            named.setdefault((fen, side), set()).add(mv)
            fen, side = apply_iccs(fen, mv), 'b' if side == 'w' else 'w'
        named.setdefault((fen, side), set())  # the end of the line is expanded too

    # Heap entries: (-priority, serial, fen, side, path, forced ply). A forced entry is
    # expanded whatever the budget, and its strongest child stays forced until MIN_PLY.
    heap, serial = [], 0

    def push(prio, fen, side, path, forced):
        nonlocal serial
        serial += 1
        heapq.heappush(heap, (-prio, serial, fen, side, path, forced))

    push(2.0, START_FEN, 'w', [], True)
    done = {}     # (fen, side) of the stored form -> (path, [(move, weight)])
    seen = set()  # both forms of every stored position

    def named_here(fen, side):
        """Moves the opening lines name in this position or, mirrored, in its mirror image."""
        return named.get((fen, side), set()) | {
            mirror_iccs(m) for m in named.get((mirror_fen(fen), side), ())}

    def on_a_line(fen, side):
        return (fen, side) in named or (mirror_fen(fen), side) in named

    def expand(fen, side):
        e = engine()
        got = e.analyse(fen, side, args.depth, 6)
        best = got[0][1]
        moves = [(m, v) for m, v in got if v >= best - MARGIN][:MAX_MOVES]
        here = named_here(fen, side)
        want = here - {m for m, _ in moves}
        for m in sorted(want):
            r = e.analyse(fen, side, args.depth, 1, [m])
            moves.append((m, r[0][1] if r else best - 200))
        return shape(fen, side, [(m, round(100 * math.exp(-(best - v) / SCALE))) for m, v in moves])

    def shape(fen, side, moves):
        """Final weights: 1..MAX_WEIGHT, named moves at least LINE_FLOOR, and in a position that
        is its own mirror image the two mirror moves of a pair weigh the same."""
        here = named_here(fen, side)
        w = {m: min(MAX_WEIGHT, max(1, v, LINE_FLOOR if m in here else 0)) for m, v in moves}
        if mirror_fen(fen) == fen:
            for m in list(w):
                if mirror_iccs(m) in w:
                    w[m] = w[mirror_iccs(m)] = max(w[m], w[mirror_iccs(m)])
        return sorted(w.items(), key=lambda mw: -mw[1])

    if args.reshape:
        # Reweights an existing repertoire with shape(), without analysing anything again.
        rows = []
        with open(args.reshape) as fh:
            for raw in fh:
                if raw.startswith('#') or '->' not in raw:
                    continue
                path, moves = raw.split('->')
                path, words = path.split(), moves.split()
                fen, side = START_FEN, 'w'
                for mv in path:
                    fen, side = apply_iccs(fen, mv), 'b' if side == 'w' else 'w'
                pairs = [(words[i], int(words[i + 1])) for i in range(0, len(words), 2)]
                done[(fen, side)] = (path, shape(fen, side, pairs))
        heap.clear()

    with ThreadPoolExecutor(args.jobs) as pool:
        while heap:
            batch = []
            while heap and len(batch) < args.jobs:
                negp, _, fen, side, path, forced = heapq.heappop(heap)
                key, mkey = (fen, side), (mirror_fen(fen), side)
                if key in seen or len(path) > MAX_PLY:
                    continue
                if not forced and len(done) >= args.positions:
                    continue
                if any(b[1:3] == key or (mirror_fen(b[1]), b[2]) == key for b in batch):
                    continue
                seen.add(key)
                seen.add(mkey)
                batch.append((-negp, fen, side, path, forced))
            if not batch:
                continue
            results = list(pool.map(lambda b: expand(b[1], b[2]), batch))
            for (prio, fen, side, path, forced), moves in zip(batch, results):
                done[(fen, side)] = (path, moves)
                total = sum(w for _, w in moves)
                top = max(moves, key=lambda mw: mw[1])[0]
                nside = 'b' if side == 'w' else 'w'
                for m, w in moves:
                    child = path + [m]
                    on_line = on_a_line(apply_iccs(fen, m), nside) and m in named_here(fen, side)
                    f = on_line or (forced and m == top and len(child) < MIN_PLY)
                    cfen = apply_iccs(fen, m)
                    # A line's own form goes first, so the repertoire reads as the lines do.
                    exact = 1e-6 if (cfen, nside) in named else 0.0
                    push(max(prio * w / total, 1.0 if f else 0.0) + exact, cfen, nside, child, f)
            print(f'{len(done)} positions, queue {len(heap)}', file=sys.stderr)

    out = sys.stdout
    out.write(HEADER.format(n=len(done), depth=args.depth, margin=MARGIN, maxm=MAX_MOVES,
                            scale=SCALE, floor=LINE_FLOOR, minply=MIN_PLY))
    for path, moves in sorted(done.values(), key=lambda pm: (len(pm[0]), pm[0])):
        out.write(' '.join(path) + ' -> ' + '  '.join(f'{m} {w}' for m, w in moves) + '\n')


HEADER = """\
# Opening repertoire of the book, {n} positions.
#
# One position a row: the ICCS moves from the start position that reach it (files a-i from
# Red's left, ranks 0-9 from Red's back rank; empty for the start position), then "->" and the
# book moves of that position, each followed by its weight (a positive integer; a move is played
# with probability weight / sum of the row's weights). Lines starting with # are comments.
# bookgen replays every row with the engine's own rules, refuses an illegal move or a weight
# outside 1..65535, and writes the book file; a position whose mirror image is stored already
# is stored once.
#
# Derived by tools/bookgen/derive.py with fairy-stockfish (depth {depth}, MultiPV 6): a position's
# moves are those at most {margin} centipawns behind the best one (at most {maxm}), weighted
# 100 * exp(-(best - score) / {scale}) (at most 100); the lines of openings.txt are always
# expanded, their named moves weigh at least {floor}, and the strongest continuation of every line
# is followed to ply {minply}. In a position that is its own mirror image (the start) both moves
# of a mirror pair weigh the same. Positions are expanded best-first by the chance of reaching
# them. Rows may be edited by hand.
"""

if __name__ == '__main__':
    main()
