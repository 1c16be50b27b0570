// The engine as the screens see it: one game position, played in board coordinates and move
// codes, and a computer move searched on a background thread and reported through a callback.
//
// Every function is called from the game's main thread. While a search runs the callers leave the
// position alone (no move, undo, canmove, allmoves or start); end may be called at any time.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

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
// A search of an earlier run that is still winding down is stopped and waited for first.
int start(const char *bookPath);
// Ends the run: a running search is stopped and its result dropped. The hash table is released
// at once when no search is running, otherwise by the last worker as it leaves.
void end();
// Searches the current position to depth on a new detached thread and returns at once. onMove
// receives the chosen move (0 for none) on the worker thread, unless the run has ended or been
// replaced meanwhile. Does nothing before start and after end. onMove runs with mtx held: it
// hands the move to the main thread and must not call start or waitidle itself.
void search(int depth, std::function<void(int)> onMove);
// Plays mv and reports its outcome through onResult (if any) before returning. A code that
// breaks the movement rules, leaves the mover's king attacked or finds the ply list full is
// ep_illegal and changes nothing. The ply that fills the list is ep_mate when the side to move
// has no safe move left, else ep_draw. A repetition verdict comes from the repetition status
// itself, however long the game has been.
epresult move(int mv, const std::function<void(int, epresult)> &onResult);
// Takes back the last ply; does nothing when no ply has been played since start.
void undo();
// Board coordinates (column 0-8 from the left, row 0-9 from Black's back rank) of mv's squares.
void mvinboard(int mv, int &c1, int &r1, int &c2, int &r2);
// The move code from (c1, r1) to (c2, r2) when it obeys the piece's movement rule, else -1.
int canmove(int c1, int r1, int c2, int r2);
// The codes of all pseudo-legal moves of the side to move from (c, r), captures first.
std::vector<int> allmoves(int c, int r);

// Blocks until no search worker is left (at shutdown, and in tests after end).
void waitidle();

}  // namespace tavrin
