// The computer's answer to a draw offer: the engine's own score of the game's position, from a
// short search on the engine's search worker (tavrin::analyze), decides it.
//
// The contract:
// - begin() plays the game's moves from its start (the start position, or a set-up game's FEN;
//   refusing, with why, a start that does not read, a move the rules refuse or a game already over) and queues one search of the position reached, kDepth plies
//   deep under the think-time guard, without the opening book. The engine must be running; the
//   offer belongs to that run, and ending the run drops it.
// - Nothing waits for the worker: the screen reads answer() from its frame update until it is
//   no longer Pending. Every call is safe from any thread.
// - The engine accepts when its score, from its own side, lies within kMarginUnits of even (one
//   pawn, 20 of the engine's units, either way): a position it judges level, including the
//   slight dislike it gives every draw (20 units). It declines when it is ahead by more (it is
//   winning, at every level), and also when it is behind by more, or could not search at all:
//   the offer is a draw for an even game, not a way out of a lost one for either side.
// - cancel() (the offer withdrawn, the scene left) drops the search; the answer stays Pending.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/engine/facade.h"

class DrawOffer : public std::enable_shared_from_this<DrawOffer> {
 public:
  static constexpr int kDepth = 6;
  static constexpr int kMarginUnits = 20;

  enum class Answer { Pending, Accepted, Declined };

  // The game from startFen ("" for the start position) through moves (engine move codes), the
  // engine playing computerBlack's side. Nothing, with why set, when the start does not read, the
  // moves do not play or the engine is not running.
  static std::shared_ptr<DrawOffer> begin(const std::string &startFen, const std::vector<int> &moves, bool computerBlack,
                                          std::string &why);

  Answer answer() const;
  // The engine's score from its own side, once answered (0 before, or when it could not search).
  int engineScore() const;
  void cancel();

  // Whether the engine accepts at this score of its own side.
  static bool accepts(int engineScore) { return engineScore >= -kMarginUnits && engineScore <= kMarginUnits; }

 private:
  DrawOffer() = default;
  void onAnalysis(const tavrin::Analysis &analysis, int sdPlayer);  // on the worker

  mutable std::mutex mtx_;
  Answer answer_ = Answer::Pending;
  int score_ = 0;
  bool computerBlack_ = true;
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
};
