// A review of a game in progress: every position of the game searched in turn on the engine's
// search worker (tavrin::analyze), at one depth under the think-time guard, with its progress
// readable at any time and a cancel.
//
// The contract:
// - begin() checks the whole game first (the start FEN, every move legal, no move after the game
//   is over) and refuses it with a one-line reason, starting nothing. The engine must be running
//   (tavrin::start); the review belongs to that run, and ending the run abandons it.
// - One position is searched at a time, in the order of the game, each as its own job of the
//   worker, so a game search asked for meanwhile is served between two positions. The position
//   after the last move is scored from the game's end when the game is over there (a mate, a
//   repetition verdict, a draw), else searched like the others.
// - Nothing here waits for the worker, except waitForChange, which a tool calls and a screen
//   does not: a screen polls progress() and review() from its frame update. Every call is safe
//   from any thread.
// - cancel() queues no further position and cuts the running search short; its result, if it
//   completed an iteration, is kept as stopped. progress().finished is true once no job of the
//   review is left (or its run has ended).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/review/GameReview.h"

struct PositionStruct;

struct ReviewProgress {
  int done = 0;              // positions scored
  int total = 0;             // positions of the game (its moves + 1)
  double secondsLeft = -1;   // estimate from the time per position so far; -1 before the first
  bool finished = false;     // no job of the review is left
  bool cancelled = false;
};

class ReviewRun : public std::enable_shared_from_this<ReviewRun> {
 public:
  // Starts the review of the game from startFen ("" for the start position) through moves.
  // Nothing, with why set, when the game does not play or the engine is not running.
  static std::shared_ptr<ReviewRun> begin(const std::string &startFen, const std::vector<int> &moves,
                                          int depth, std::string &why);
  ~ReviewRun();

  ReviewProgress progress() const;
  // The review so far: the positions scored, and the marks of the moves between scored ones.
  GameReview review() const;
  void cancel();
  // Blocks until the progress changes or timeout passes, and returns the progress.
  ReviewProgress waitForChange(std::chrono::milliseconds timeout);

 private:
  ReviewRun() = default;
  void searchNext();                                   // on the worker, or once from begin
  void onAnalysis(const tavrin::Analysis &analysis);   // on the worker
  void finish();                                       // with mtx_ held

  mutable std::mutex mtx_;
  std::condition_variable changed_;
  int run_ = 0;
  GameReview review_;
  std::unique_ptr<PositionStruct> cursor_;  // the position being searched (worker's, from begin)
  size_t next_ = 0;                          // index of the position being searched
  bool finished_ = false;
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  std::chrono::steady_clock::time_point started_;
};
