/*
 * Settles a draw offer with one engine search. begin replays the game to reach its last position
 * and queues the search; onAnalysis later turns the result into an answer on the worker, while the
 * screen polls answer. The mutex guards the answer and score, and a shared atomic flag carries the
 * cancel.
 */
#include "Classes/review/DrawOffer.h"

#include "Classes/engine/position.h"
#include "Classes/notation/Fen.h"

std::shared_ptr<DrawOffer> DrawOffer::begin(const std::string &startFen, const std::vector<int> &moves, bool computerBlack,
                                            std::string &why) {
  if (tavrin::begin.load() < 1) {
    why = "the engine is not running";
    return nullptr;
  }
  if (moves.size() + 1 >= static_cast<size_t>(MAX_MOVE_NUM)) {
    why = "the game is too long";
    return nullptr;
  }
  auto pos = std::make_unique<PositionStruct>();
  FenCounters counters;
  std::string fenError;
  if (!readFen(startFen.empty() ? std::string(cszStartFen) : startFen, *pos, counters, fenError)) {
    why = "the start position does not read: " + fenError;
    return nullptr;
  }
  for (size_t i = 0; i < moves.size(); i++) {
    const epresult result = tavrin::play(*pos, moves[i]);
    if (result == ep_illegal || result == ep_none) {
      why = "move " + std::to_string(i + 1) + " is illegal";
      return nullptr;
    }
    // Relies on the outcomes that end a game lying together in the enum, from ep_mate to ep_draw.
    if (result >= ep_mate && result <= ep_draw) {
      why = "the game is over";
      return nullptr;
    }
  }
  std::shared_ptr<DrawOffer> offer(new DrawOffer());
  offer->computerBlack_ = computerBlack;
  const int sdPlayer = pos->sdPlayer;
  // The callback holds the offer weakly, so an offer its owner has let go is not kept alive by the
  // search and its late result is dropped. The side to move is captured by value because pos ends
  // with this call.
  std::weak_ptr<DrawOffer> weak = offer;
  tavrin::analyze(*pos, kDepth, offer->cancel_, [weak, sdPlayer](const tavrin::Analysis &analysis) {
    if (std::shared_ptr<DrawOffer> self = weak.lock()) self->onAnalysis(analysis, sdPlayer);
  });
  return offer;
}

void DrawOffer::onAnalysis(const tavrin::Analysis &analysis, int sdPlayer) {
  std::lock_guard<std::mutex> lock(mtx_);
  if (analysis.cancelled || cancel_->load()) return;
  if (analysis.depth < 1) {
    answer_ = Answer::Declined;  // nothing searched: no judgement to accept on
    return;
  }
  // analysis.vl is from the side to move, where 1 is Black. With the engine Black and Red to move
  // at 35, the engine's score is -35 and it declines; at -15 it is 15 and it accepts.
  const bool engineToMove = (sdPlayer == 1) == computerBlack_;
  score_ = engineToMove ? analysis.vl : -analysis.vl;
  answer_ = accepts(score_) ? Answer::Accepted : Answer::Declined;
}

DrawOffer::Answer DrawOffer::answer() const {
  std::lock_guard<std::mutex> lock(mtx_);
  return answer_;
}

int DrawOffer::engineScore() const {
  std::lock_guard<std::mutex> lock(mtx_);
  return score_;
}

void DrawOffer::cancel() {
  // The flag goes up before the search is stopped, so onAnalysis finds it set when the stopped
  // search reports.
  cancel_->store(true);
  tavrin::stopanalysis();
}
