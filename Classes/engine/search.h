// The search: opening book, then iterative-deepening principal-variation search with a
// transposition table, null-move pruning with verification, internal iterative deepening,
// check and single-reply extensions, mate-distance pruning and a quiescence search.
//
// One search runs at a time, on the caller's thread; Stop() may be called from any other thread.
// A search may take a helper thread (SearchMain's nThreads): the helper searches the same root
// one iteration ahead on a copy of the position, with its own killers, history and root order,
// and shares only the transposition table, so that what it learns reaches the caller's search as
// cut-offs and hash moves. The caller's thread alone decides the move, calls the iteration hook
// and fills SearchRun; the helper starts after the book and ends before SearchMain returns.
#pragma once

#include <atomic>
#include <cstdint>

#include "Classes/engine/movesort.h"
#include "Classes/engine/position.h"

constexpr int LIMIT_DEPTH = 128;  // largest distance from the root
constexpr int NULL_DEPTH = 2;     // null-move search at depth - 3, its verification at depth - 2
constexpr int IID_DEPTH = 2;      // internal iterative deepening above this depth without hash move

// The engine's one search record.
struct SearchStruct {
  PositionStruct pos;                  // the game position; the search makes and takes back on it
  std::atomic<bool> bStopRequest{false};  // set by Stop(); any running search ends at its next check
  RC4Struct rcRandom;                  // random choice among book moves
  int nCheckMask = 4095;               // the stop check runs when (nodes & nCheckMask) == 0
  char szBookPath[1024] = {};          // opening book file
  int mvResult = 0;                    // the move chosen by the last SearchMain, 0 for none
};

// State private to one search thread; SearchRun is the caller's, readable for reports and tests.
struct SearchState {
  std::atomic<bool> bAborted{false};
  int64_t nCheckNodes;               // full-width nodes visited (64 bits: analysis may run for hours)
  int64_t nQuiescNodes;              // quiescence nodes visited (reported, never checked)
  int nThreads;                      // the threads the search runs with: 2 while a helper runs
  // Verdicts of the path met so far (repetitions, the no-capture limit, the full ply list, and
  // bounds of this search that rest on one). Each node leaves it as it found it plus one when its
  // own result rests on such a verdict, so a node tells by the count whether its children's did.
  int64_t nPathVerdicts = 0;
  uint32_t dwRootPieces = 0;  // the root's pieces (dwBitPiece): a node with others is past a capture
  uint16_t wmvBestLine[MAX_MOVE_NUM];  // best line at the root, 0-terminated
  uint16_t wmvKillerTable[LIMIT_DEPTH][2];
  MoveSortStruct mvsRootSort;
};

extern SearchStruct Search;
extern SearchState SearchRun;

// Called after each completed iteration with its depth and score (SearchRun holds the line and the
// node counts); nullptr reports nothing. Set before SearchMain, never during it.
using SearchIterationHook = void (*)(void *lpContext, int nDepth, int vl);
void SetSearchIterationHook(SearchIterationHook lpfnHook, void *lpContext);
// The hook set last and its context (nullptr when none).
SearchIterationHook GetSearchIterationHook(void **lplpContext);

// Every node the search visited so far: full-width and quiescence.
inline int64_t SearchNodes() { return SearchRun.nCheckNodes + SearchRun.nQuiescNodes; }

// How a search uses the transposition table.
//  - kFresh: the table is cleared first, so nothing of an earlier search is seen; bench and the
//    tests of the tree use this, and its node counts are the search's signature.
//  - kKept: the table of the earlier searches is kept (a game's searches, one after the other:
//    what was learnt about the positions a move ago still holds). The search opens a new table
//    generation, so that the entries of the earlier searches are the first replaced. Three things
//    make a kept table start empty all the same: a root whose side to move is not the side of the
//    search that filled the table (the draw score's sign is counted from the root's side, so
//    a stored draw would no longer be recognised as one), evaluation tables (PreEvaluate) other
//    than those it was filled under (its scores are another evaluation's), and the caller
//    clearing it (a new game).
//    A mate score ends the deepening only once the iteration is as deep as the mate is long: a
//    bound taken over from an earlier search may name a longer mate than the shortest one, which
//    the deeper iterations then find, as a search from a cleared table does. For the same reason
//    the only-move stop waits until the iteration is as deep as the other moves' mates are long.
//    A bound that rests on a repetition, the no-capture limit or the full ply list somewhere below
//    it held for the paths of its own search only and is not taken over (hash.h).
enum class TableUse { kFresh, kKept };

// Chooses a move for Search.pos: a book move, or the best move of an iterative deepening from
// depth 1 to nMaxDepth, left in Search.mvResult. mvResult is 0 when the position is already
// drawn or repeated, when nMaxDepth is 0 without a book move, or when the search was stopped
// before its first move was scored. Distances (mate scores, the draw score's sign, the depth
// limit) count from the root; Search.pos.nDistance is restored afterwards.
// nThreads is 1 or 2 (values beyond are taken as 2): with 2 a helper thread searches along (see
// above); a helper that cannot be started leaves the search to the caller's thread alone. With a
// helper, as with a kept table, a mate score ends the deepening only once the iteration is as deep
// as the mate is long, and the node counts are the caller's thread's.
void SearchMain(int nMaxDepth, TableUse use = TableUse::kFresh, int nThreads = 1);
// The most threads one search uses.
constexpr int MAX_SEARCH_THREADS = 2;
// Asks a running search to end soon; it then reports the best move found so far.
void Stop();

// The pieces of the search, exposed for tests.
int SearchRoot(int nDepth);
int SearchPV(int vlAlpha, int vlBeta, int nDepth, uint16_t *lpwmvPv);
int SearchCut(int vlBeta, int nDepth, bool bNoNull = false);
int SearchQuiesc(PositionStruct &pos, int vlAlpha, int vlBeta);
int MateDrawCutoff(const PositionStruct &pos, int vlBeta);
bool ShouldStop();
// Whether every root move but the best scores below vlLose at nDepth. With bForeignBounds (a kept
// table, a helper's deeper bounds) a move mated further away than nDepth plies does not count as
// lost yet: the best move, searched only nDepth deep, may be mated sooner.
bool BestIsOnlyMove(int vlLose, int nDepth, bool bForeignBounds = false);
void CopyPvLine(uint16_t *lpwmvDst, int mv, const uint16_t *lpwmvSrc);

// The static score, never equal to the draw score so that it cannot pass for a draw.
inline int Evaluate(const PositionStruct &pos, int vlAlpha, int vlBeta) {
  int vl = pos.Evaluate(vlAlpha, vlBeta);
  return vl == pos.DrawValue() ? vl - 1 : vl;
}
