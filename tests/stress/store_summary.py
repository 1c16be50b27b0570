#!/usr/bin/env python3
"""Reads `varnesh-data dump` (of $VARNESH_HOME) and prints one line of shell assignments:
COINS UNDOS HINTS RELIVES RECORDS (saved games) SNAP1 (moves of the interrupted level-1 game,
0 when none) SNAP2P (of the interrupted two-player game) BAD (entries that do not decrypt or are
not game records; must be 0). Usage: store_summary.py VARNESH_DATA"""
import re
import subprocess
import sys

out = subprocess.run([sys.argv[1], "dump"], capture_output=True, text=True, check=True).stdout
lines = out.splitlines()
v = {"COINS": 10000, "UNDOS": 0, "HINTS": 0, "RELIVES": 0, "RECORDS": 0, "SNAP1": 0, "SNAP2P": 0, "BAD": 0}
names = {"(coins)": "COINS", "(undos)": "UNDOS", "(hints)": "HINTS", "(relives)": "RELIVES"}
for i, line in enumerate(lines):
    for tag, key in names.items():
        if line.rstrip().endswith(tag) and i + 1 < len(lines):
            m = re.search(r'= "(-?\d+)"', lines[i + 1])
            if m:
                v[key] = int(m.group(1))
            else:
                v["BAD"] += 1
    m = re.match(r"\s+(\d+) saved games", line)
    if m:
        v["RECORDS"] = int(m.group(1))
    if "(interrupted game at level 1)" in line or "(interrupted two-player game)" in line:
        key = "SNAP1" if "level 1)" in line else "SNAP2P"
        for follow in lines[i + 1:i + 3]:
            m = re.search(r"\((\d+)\)\s*$", follow)
            if follow.strip().startswith("moves") and m:
                v[key] = int(m.group(1))
    if "<not" in line or "token does not match" in line:
        v["BAD"] += 1
    if line.strip().startswith("moves") and re.search(r"(^|\s)\?(\s|$)", line):
        v["BAD"] += 1
print(" ".join(f"{k}={n}" for k, n in v.items()))
