// The bench suite: a fixed set of positions searched to a fixed depth. Its total node count is
// the search's signature, the same on every run and machine; any change of search behaviour
// shows as a different count.
#pragma once

#include <cstdint>

// Openings, middlegames and endgames, some with a check or a capture pending.
extern const char *const cszBenchFens[];
extern const int nBenchFens;

// The depth `bench` searches when none is given.
constexpr int BENCH_DEFAULT_DEPTH = 6;
// Hash table size of the bench runs (2^25 bytes, the game's table), part of the signature.
constexpr int BENCH_HASH_SCALE = 25;

struct BenchResult {
  int64_t nNodes = 0;  // every node searched, full-width and quiescence
  int64_t nMillis = 0;
};

// Loads position i of the suite into Search.pos, ready to search (pre-evaluated, no book).
void LoadBenchPosition(int i);
// Searches every position of the suite to nDepth with a fresh table of BENCH_HASH_SCALE.
// Leaves Search.pos on the last position. Must not run while another search runs.
BenchResult RunBench(int nDepth);
