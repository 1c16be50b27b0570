/*
 * Reviews a game by searching its positions one after another. begin checks the whole game and
 * starts the first search; from then on each result, in onAnalysis, stores its score, steps the
 * cursor and calls searchNext for the following position, until none is left, the run is cancelled
 * or the engine run changes. The mutex guards the review, the cursor and next_, which move
 * together: cursor_ is always the position numbered next_.
 */
#include "Classes/review/ReviewRun.h"

#include "Classes/engine/position.h"
#include "Classes/notation/Fen.h"

namespace {

// The score of a position where the game is over, from the outcome of the move that led there.
PositionScore endScore(epresult result, int sdPlayer) {
  // A draw keeps the score at 0 but still counts as searched, so the move that led to it can be
  // marked.
  PositionScore score;
  score.searched = true;
  if (result == ep_mate) {
    score.redScore = sdPlayer == 0 ? -MATE_VALUE : MATE_VALUE;  // the side to move has lost
  } else if (result == ep_red_win) {
    score.redScore = MATE_VALUE;
  } else if (result == ep_black_win) {
    score.redScore = -MATE_VALUE;
  }
  return score;
}

// Depends on the order of the enum: the outcomes from ep_mate to ep_draw end the game.
bool endsGame(epresult result) { return result >= ep_mate && result <= ep_draw; }

}  // namespace

std::shared_ptr<ReviewRun> ReviewRun::begin(const std::string &startFen, const std::vector<int> &moves, int depth,
                                            std::string &why) {
  // The run number is remembered, so that a later change shows that the engine run this review
  // belongs to has ended.
  const int nRun = tavrin::begin.load();
  if (nRun < 1) {
    why = "the engine is not running";
    return nullptr;
  }
  auto start = std::make_unique<PositionStruct>();
  FenCounters counters;
  std::string fenError;
  if (!readFen(startFen.empty() ? std::string(cszStartFen) : startFen, *start, counters, fenError)) {
    why = "the start position is refused: " + fenError;
    return nullptr;
  }
  // With MAX_MOVE_NUM - 1 moves the sum reaches the limit and is refused, so the longest game
  // accepted has MAX_MOVE_NUM - 2.
  if (moves.size() + 1 >= static_cast<size_t>(MAX_MOVE_NUM)) {
    why = "the game is longer than " + std::to_string(MAX_MOVE_NUM - 2) + " plies";
    return nullptr;
  }
  std::shared_ptr<ReviewRun> run(new ReviewRun());
  run->run_ = nRun;
  run->review_.depth = depth < 1 ? 1 : depth;
  run->review_.redMovesFirst = start->sdPlayer == 0;
  run->review_.moves = moves;
  run->review_.positions.resize(moves.size() + 1);
  run->review_.marks.assign(moves.size(), MoveMark::None);

  // The whole game is played once before anything is searched.
  auto pos = std::make_unique<PositionStruct>(*start);
  for (size_t i = 0; i < moves.size(); i++) {
    epresult result = tavrin::play(*pos, moves[i]);
    if (result == ep_illegal || result == ep_none) {
      why = "move " + std::to_string(i + 1) + " is illegal";
      return nullptr;
    }
    // Only the last move may end the game. Its position gets its score here and is never sent to
    // the engine.
    if (endsGame(result)) {
      if (i + 1 < moves.size()) {
        why = "the game is over after move " + std::to_string(i + 1) + ", yet goes on";
        return nullptr;
      }
      run->review_.positions[i + 1] = endScore(result, pos->sdPlayer);
    }
  }
  // cursor_ takes over the untouched start position; pos, a copy, was used up by the check.
  run->cursor_ = std::move(start);
  run->started_ = std::chrono::steady_clock::now();
  // Must come after the run is held by a shared_ptr, because searchNext calls shared_from_this.
  run->searchNext();
  return run;
}

ReviewRun::~ReviewRun() = default;

void ReviewRun::searchNext() {
  std::unique_ptr<PositionStruct> pos;
  {
    std::lock_guard<std::mutex> lock(mtx_);
    // The end position is already scored when the game is over there.
    while (next_ < review_.positions.size() && review_.positions[next_].searched) {
      if (next_ < review_.moves.size()) tavrin::play(*cursor_, review_.moves[next_]);
      next_++;
    }
    if (next_ >= review_.positions.size() || cancel_->load()) {
      finish();
      return;
    }
    // The search gets a copy made under the lock, so analyze can be called with the lock released;
    // onAnalysis takes the same mutex.
    pos = std::make_unique<PositionStruct>(*cursor_);
  }
  // The callback owns the run, so a review goes on even if its starter lets go of it.
  std::shared_ptr<ReviewRun> self = shared_from_this();
  tavrin::analyze(*pos, review_.depth, cancel_, [self](const tavrin::Analysis &analysis) { self->onAnalysis(analysis); });
  // A run ended meanwhile takes no job: the review is over.
  if (tavrin::begin.load() != run_) {
    std::lock_guard<std::mutex> lock(mtx_);
    finish();
  }
}

void ReviewRun::onAnalysis(const tavrin::Analysis &analysis) {
  {
    std::lock_guard<std::mutex> lock(mtx_);
    if (!analysis.cancelled) {
      // The side to move must be read before the cursor is stepped below, or the score would get
      // the wrong sign.
      PositionScore score = scoreOfAnalysis(analysis, cursor_->sdPlayer);
      if (score.searched) {
        review_.positions[next_] = score;
        review_.markMoves();
      }
    }
    // A cancelled or empty search also steps on: its position stays unscored and the moves around
    // it stay unmarked. The last position has no move to play.
    if (next_ < review_.moves.size()) tavrin::play(*cursor_, review_.moves[next_]);
    next_++;
  }
  changed_.notify_all();
  // Called outside the block above, since searchNext locks the mutex itself.
  searchNext();
}

// The caller must hold mtx_; this does not lock it.
void ReviewRun::finish() {
  finished_ = true;
  review_.markMoves();
  changed_.notify_all();
}

ReviewProgress ReviewRun::progress() const {
  std::lock_guard<std::mutex> lock(mtx_);
  ReviewProgress progress;
  progress.total = static_cast<int>(review_.positions.size());
  // done counts scored positions, including an end scored by begin, so it can be 1 before any
  // search returns; the time estimate uses next_ instead.
  for (const PositionScore &score : review_.positions) progress.done += score.searched ? 1 : 0;
  progress.cancelled = cancel_->load();
  progress.finished = finished_ || tavrin::begin.load() != run_;
  const int searched = static_cast<int>(next_);
  if (searched > 0 && !progress.finished) {
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    // After 10 seconds with 5 of 41 positions passed, 10 / 5 * 36 gives 72 seconds left.
    progress.secondsLeft = elapsed / searched * (progress.total - searched);
  } else if (progress.finished) {
    progress.secondsLeft = 0;
  }
  return progress;
}

GameReview ReviewRun::review() const {
  std::lock_guard<std::mutex> lock(mtx_);
  return review_;
}

void ReviewRun::cancel() {
  cancel_->store(true);
  tavrin::stopanalysis();
}

ReviewProgress ReviewRun::waitForChange(std::chrono::milliseconds timeout) {
  {
    std::unique_lock<std::mutex> lock(mtx_);
    // Changes are measured from this moment; one that came before the call does not end the wait.
    size_t seen = next_;
    changed_.wait_for(lock, timeout, [&] { return finished_ || next_ != seen || tavrin::begin.load() != run_; });
  }
  // progress locks the mutex again, so the waiting lock has to be released first.
  return progress();
}
