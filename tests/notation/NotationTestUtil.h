// Helpers of the notation tests: the tables filled once, positions written as piece lists, and
// the self-played games of the fixture.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"
#include "Classes/notation/Fen.h"
#include "platform/base/Value.h"

namespace notation_test {

// A saved-game record as the game scene stores it: encrypted header and "%d,%d" cell moves.
inline plat::Value savedRecord(const std::string &header, const std::vector<std::string> &iccsMoves) {
  plat::ValueVector moves;
  for (const std::string &move : iccsMoves) {
    int mv = IccsToMove(move);
    auto cell = [](int sq) { return (RANK_Y(sq) - 3) * 9 + FILE_X(sq) - 3; };
    moves.push_back(plat::Value(CommonUtils::encrypt(std::to_string(cell(SRC(mv))) + "," + std::to_string(cell(DST(mv))))));
  }
  return plat::Value(plat::ValueVector{plat::Value(CommonUtils::encrypt(header)), plat::Value(moves)});
}

class NotationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PreGenInit(); }
  void SetUp() override { pos = std::make_unique<PositionStruct>(); }

  // Loads a position from its FEN, which must be accepted.
  PositionStruct &load(const std::string &fen) {
    FenCounters counters;
    std::string error;
    EXPECT_TRUE(readFen(fen, *pos, counters, error)) << fen << ": " << error;
    return *pos;
  }

  std::unique_ptr<PositionStruct> pos;
};

// A FEN from a list of pieces at ICCS points, "K e0 k d9 R i6" (a letter, a point), and a side.
inline std::string fenOf(const std::string &pieces, char side) {
  char board[10][9];
  for (auto &row : board) {
    for (char &point : row) point = 0;
  }
  std::istringstream in(pieces);
  std::string letter, point;
  while (in >> letter >> point) board[9 - (point[1] - '0')][point[0] - 'a'] = letter[0];
  std::string fen;
  for (int row = 0; row < 10; row++) {
    int empty = 0;
    for (int column = 0; column < 9; column++) {
      if (board[row][column] == 0) {
        empty++;
        continue;
      }
      if (empty > 0) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += board[row][column];
    }
    if (empty > 0) fen += static_cast<char>('0' + empty);
    if (row < 9) fen += '/';
  }
  return fen + " " + side;
}

// The games of tests/notation/data/selfplay_games.txt: move codes from the start position.
inline std::vector<std::vector<int>> selfPlayedGames() {
  std::ifstream in(NOTATION_TEST_DATA "/selfplay_games.txt");
  std::vector<std::vector<int>> games;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream moves(line);
    std::vector<int> game;
    std::string move;
    while (moves >> move) game.push_back(IccsToMove(move));
    games.push_back(game);
  }
  return games;
}

}  // namespace notation_test
