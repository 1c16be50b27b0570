// The review tests' fixture: the engine running without the think-time guard, and a review
// waited for with a bound.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/engine/facade.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"
#include "Classes/engine/search.h"
#include "Classes/engine/thinkguard.h"
#include "Classes/review/ReviewRun.h"

namespace review_test {

inline std::vector<int> movesOf(const std::string &iccs) {
  std::vector<int> moves;
  std::istringstream in(iccs);
  for (std::string text; in >> text;) moves.push_back(IccsToMove(text.c_str()));
  return moves;
}

class Review : public ::testing::Test {
 protected:
  // Without the think-time guard every search reaches its depth however loaded the machine is,
  // so the scores and marks are the same in every run.
  void SetUp() override {
    tavrin::setthinklimit(0);
    ASSERT_GT(tavrin::start(""), 0);
  }
  void TearDown() override {
    tavrin::end();
    tavrin::waitidle();
    tavrin::setthinklimit(THINK_LIMIT_MS);
  }
  // Reviews the game and waits for the end, with a bound.
  GameReview reviewOf(const std::string &fen, const std::string &moves, int depth) {
    std::string why;
    std::shared_ptr<ReviewRun> run = ReviewRun::begin(fen, movesOf(moves), depth, why);
    EXPECT_TRUE(run) << why;
    if (!run) return {};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!run->progress().finished && std::chrono::steady_clock::now() < deadline) {
      run->waitForChange(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(run->progress().finished);
    return run->review();
  }
};


}  // namespace review_test
