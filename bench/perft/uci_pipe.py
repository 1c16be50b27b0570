"""Drives a UCI program through pipes: varnesh-engine or fairy-stockfish (xiangqi variant).

Our coordinates are ICCS (ranks 0-9); fairy-stockfish numbers ranks 1-10, so its moves are
translated on the way in and out. FEN board fields are the same for both programs.
"""
import re
import subprocess
import time

FAIRY = "/usr/games/fairy-stockfish"
_MOVE = re.compile(r"^([a-i])(\d+)([a-i])(\d+)$")


def to_fairy_move(iccs):
    return "%s%d%s%d" % (iccs[0], int(iccs[1]) + 1, iccs[2], int(iccs[3]) + 1)


def from_fairy_move(text):
    m = _MOVE.match(text)
    if not m:
        raise ValueError("not a move: %r" % text)
    return "%s%d%s%d" % (m.group(1), int(m.group(2)) - 1, m.group(3), int(m.group(4)) - 1)


class Engine:
    def __init__(self, argv, fairy=False):
        self.fairy = fairy
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        if fairy:
            self.send("setoption name UCI_Variant value xiangqi")
        self.sync()

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def readline(self):
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError("engine ended unexpectedly")
        return line.rstrip("\n")

    def sync(self):
        self.send("isready")
        while self.readline().strip() != "readyok":
            pass

    def set_position(self, fen, moves=()):
        """fen: "<board> <w|b>" or "startpos"; moves in ICCS."""
        if fen == "startpos":
            cmd = "position startpos"
        elif self.fairy:
            cmd = "position fen %s - - 0 1" % fen
        else:
            cmd = "position fen %s" % fen
        if moves:
            conv = [to_fairy_move(m) for m in moves] if self.fairy else list(moves)
            cmd += " moves " + " ".join(conv)
        self.send(cmd)
        self.sync()

    def perft(self, depth):
        """Returns (total, {move: count}, seconds from the request to the total)."""
        start = time.perf_counter()
        self.send("go perft %d" % depth)
        divide = {}
        while True:
            line = self.readline().strip()
            if line.startswith("Nodes searched"):
                elapsed = time.perf_counter() - start
                return int(line.split(":")[1]), divide, elapsed
            if ":" in line:
                move, count = line.split(":", 1)
                move = move.strip()
                if _MOVE.match(move):
                    divide[from_fairy_move(move) if self.fairy else move] = int(count)

    def close(self):
        try:
            self.send("quit")
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()
