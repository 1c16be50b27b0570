// The engine as the screens see it: one game position, played in board coordinates and move
// codes, and a computer move searched on a background thread and reported through a callback.
//
// Every function is called from the game's main thread. While a search runs (from search() until
// its worker is done with the position, which is before its callback is called; also after end()
// while a stopped search winds down) the position belongs to the worker: move (ep_illegal), undo
// (false), canmove (-1) and allmoves (empty) are refused and change nothing, and start (0) is
// refused while a search of the running run goes on. end may be called at any time.
//
// The level is the search depth, as a target: a search is under the think-time guard
// (thinkguard.h, THINK_LIMIT_MS, 5 s unless the build sets another), which may cut it short and
// then plays the best root move searched so far, as after stop. A hint's deeper search is under the
// same guard. A search that needs less than the guard's time always reaches its depth.
//
// The searches of one run share the transposition table: it is not cleared before each search but
// at start() and newgame() (search.h, TableUse::kKept, says how old entries give way and why a
// root of the other side starts from an empty table). So what a search learns a move ago still
// helps, and a position searched a second time is answered sooner; it is no longer the case that
// each search sees nothing of the earlier ones. bench keeps the cleared table of every search.
//
// A game's search or ponder of depth 9 or more (levels 9 and 10, and a hint that deep) runs with a
// helper thread on the same table (search.h, GameSearchThreads in thinkguard.h): the worker is
// then two threads, the guard, stop and ponder acting on both. Such a search is no longer the
// same move for move from one run to the next; one of a smaller depth and analyze() keep one
// thread.
//
// Thinking on the player's time (ponder): after the computer's move, ponder(depth) searches the
// position after the reply that the last search expected, on the one worker, with that reply made
// on the game position. The player meanwhile sees the position before it: canmove and allmoves
// answer on a copy, and busy() stays false. Then
//   - move() of the expected reply is a hit: it reports the reply's outcome at once, the search
//     goes on, and the think-time guard counts from this moment; from here on it is a search like
//     any other (busy() is true), and the next search() call receives its move, often at once;
//   - any other move(), an undo(), a search() (a hint), ponderstop(), newgame() or waitidle()
//     is a miss: the ponder stops and the reply is taken back before the call goes on (a few
//     milliseconds); end() and start() end it with the run.
// The screen decides when to ponder: never in a paused game, in the background, between two
// players or in a review.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct PositionStruct;

// The outcome of a played move. Values 2 to 5 end the game; 6 to 8 let play continue.
enum epresult {
  ep_none = 0,       // no move was given (move code <= 0); nothing changed
  ep_illegal = 1,    // the move was refused; nothing changed
  ep_mate = 2,       // the side now to move has no legal move: the mover wins
  ep_black_win = 3,  // the repetition rule decides the game for Black
  ep_red_win = 4,    // the repetition rule decides the game for Red
  ep_draw = 5,       // drawn: equal repetition, no attacking material, 100 quiet plies, full ply list
  ep_check = 6,      // gives check
  ep_capture = 7,    // captured a piece without giving check
  ep_move = 8,       // none of the above
};

namespace tavrin {

// The current run number: 0 while the engine is not running, > 0 from start to end. Each start
// takes a number greater than every earlier one, so a search result can tell its run from a later.
extern std::atomic<int> begin;
// Held by the search worker for one whole search and its callback; searches run one at a time.
extern std::mutex mtx;

// Starts a run on the start position with the opening book at bookPath; returns the run number.
// A search of an ended run that is still winding down is waited for first. While a search of the
// running run goes on, start is refused: it returns 0 and changes nothing (end the run first).
int start(const char *bookPath);
// Ends the run: a running search is stopped and its result dropped. The hash table is released
// at once when no search is running, otherwise by the last worker as it leaves.
void end();
// Searches the current position to depth, under the think-time guard (see thinklimit), on a new
// detached thread and returns at once. onMove receives the chosen move (0 for none) on the worker
// thread, unless the run has ended or been replaced meanwhile. Does nothing before start and after
// end. A second search while one runs waits for the first. onMove runs with mtx held and is
// destroyed on the worker thread: it must carry plain values only (no node, nothing reference
// counted), hand the move to the main thread and not call start or waitidle. Screens use
// ComputerMove (Classes/scenes/ComputerMove.h), which does exactly that. The evaluation's tables
// are built for the position searched (for a ponder, the position after the reply), as the engine
// program builds them for each "go"; a search queued behind another keeps the tables that stand.
void search(int depth, std::function<void(int)> onMove);
// Plays mv and reports its outcome through onResult (if any) before returning. A code that
// breaks the movement rules, leaves the mover's king attacked or finds the ply list full is
// ep_illegal and changes nothing; so is any move while a search runs (busy()). The ply that fills the list is ep_mate when the side to move
// has no safe move left, else ep_draw. A repetition verdict comes from the repetition status
// itself, however long the game has been.
epresult move(int mv, const std::function<void(int, epresult)> &onResult);
// Takes back the last ply and returns true; returns false and does nothing when no ply has been
// played since start, or while a search runs.
bool undo();
// Board coordinates (column 0-8 from the left, row 0-9 from Black's back rank) of mv's squares.
void mvinboard(int mv, int &c1, int &r1, int &c2, int &r2);
// The move code from (c1, r1) to (c2, r2) when it obeys the piece's movement rule, else -1
// (also while a search runs).
int canmove(int c1, int r1, int c2, int r2);
// The codes of all pseudo-legal moves of the side to move from (c, r), captures first; empty
// while a search runs.
std::vector<int> allmoves(int c, int r);
// Of those, the moves that move() would play: the ones that leave the mover's king unattacked.
// The board marks these, so that no mark leads to a refused move.
std::vector<int> legalmoves(int c, int r);

// A search is running or waiting to run: the position belongs to the worker. A ponder counts
// only from its hit.
bool busy();

// Thinks on the player's time: searches to depth (under the guard only from a hit) the position
// after the reply the last search expected, when the current position is the one that search's
// move led to and the reply neither is refused nor ends the game. Returns whether it started; false
// as well while a search or a ponder runs.
bool ponder(int depth);
// Ends a ponder that has not been hit, with the reply taken back (nothing when none runs).
void ponderstop();
// The reply being pondered (not yet hit), or 0.
int pondering();
// The reply the last finished search expected (the second move of its line), or 0 (also while a
// search runs).
int expectedreply();
// Clears the transposition table for a new game on the current run (the game scene's restart,
// a position set up, a replay played on). Nothing while a search runs; a ponder is ended first.
void newgame();
// Starts the game of the run from a set-up position (a FEN the caller has checked: both
// generals in their palaces, the side not to move not in check), as newgame() does for the
// start position: the plies so far are dropped and the table is cleared. False, with nothing
// changed, before start, after end and while a search runs.
bool setposition(const char *fen);

// The think-time guard of the searches started from now on, in milliseconds (0 = none). It
// starts as THINK_LIMIT_MS; tests and tools may change it.
void setthinklimit(int ms);
int thinklimit();
// Whether the last finished search was ended by the guard (read after its move has arrived).
bool laststopped();

// The rules of move() on a position of the caller's own (for tools that play whole games, such
// as a self-play match): plays mv on pos and returns its outcome, with nothing else touched.
epresult play(PositionStruct &pos, int mv);

// Blocks until no search worker is left (at shutdown, and in tests after end). A ponder not yet
// hit is ended first; a hit one is waited for like a search, and its move is dropped when no
// search() has asked for it.
void waitidle();

// What a search of a position found: the deepest completed iteration's score, best move and line.
struct Analysis {
  int mv = 0;              // the best move, 0 when none was searched (no move, drawn, repeated)
  int vl = 0;              // its score, from the side to move of the position
  int depth = 0;           // the deepest completed iteration, 0 when none
  std::vector<int> line;   // the best line from the position, mv first
  bool stopped = false;    // the guard or stopanalysis ended the search before its depth
  bool cancelled = false;  // the cancel flag was set before the search began: nothing searched
};

// Searches a position of the caller's own (pos, with the plies that led to it, so that the
// repetition rules see them) to depth on the search worker, like search(): one search at a time,
// under the same think-time guard, without the opening book, with onDone (if any) called on the
// worker thread unless the run has ended or been replaced meanwhile, with the same rules as
// search()'s onMove. The position is scored with the run's pre-evaluated tables, as the game's
// searches are. The game position is set aside for the search and is exactly as before
// afterwards; while the job waits or runs, busy() is true. When *cancel is true as the worker comes to the job, it does not search and reports
// cancelled. Does nothing before start and after end.
void analyze(const PositionStruct &pos, int depth, std::shared_ptr<const std::atomic<bool>> cancel,
             std::function<void(const Analysis &)> onDone);
// Ends a running analyze() search soon (its report says stopped); a game search is not touched.
void stopanalysis();

}  // namespace tavrin
