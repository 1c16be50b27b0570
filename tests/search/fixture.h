// Shared set-up of the search tests: the tables, a position from FEN, colour-flipped twins.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/engine/hash.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"
#include "Classes/engine/search.h"

// Tables built once per test; Search.pos holds the position under test.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PreGenInit();
    if (hshItems == nullptr) NewHash(20);
    Search.bStopRequest = false;
    Search.nCheckMask = 4095;
    Search.szBookPath[0] = '\0';
  }
  // Loads fen into Search.pos and pre-evaluates it, as a new game does.
  static PositionStruct &Load(const std::string &fen) {
    Search.pos.FromFen(fen.c_str());
    Search.pos.PreEvaluate();
    return Search.pos;
  }
  // Loads fen and plays the moves (ICCS) on it, as a game reaches a position.
  static void LoadAndPlay(const char *fen, const std::vector<const char *> &moves) {
    PositionStruct &pos = Load(fen);
    for (const char *sz : moves) {
      int mv = IccsToMove(sz);
      ASSERT_TRUE(pos.LegalMove(mv) && pos.MakeMove(mv)) << sz;
    }
  }
  // The last search's best line, played on Search.pos, mates after exactly as many plies as the
  // score says; the position is restored.
  static void ExpectLineMatesAt(int vl) {
    PositionStruct &pos = Search.pos;
    const int nMoveNum = pos.nMoveNum;
    int nPlies = 0;
    while (SearchRun.wmvBestLine[nPlies] != 0) {
      ASSERT_TRUE(pos.MakeMove(SearchRun.wmvBestLine[nPlies])) << nPlies;
      nPlies++;
    }
    EXPECT_TRUE(pos.IsMate());
    EXPECT_EQ(MATE_VALUE - std::abs(vl), nPlies);
    while (pos.nMoveNum > nMoveNum) pos.UndoMakeMove();
  }
};

// The same position with the colours exchanged: rows in reverse order, letters' case swapped,
// the other side to move. Every table is left-right symmetric, so this is the exact twin.
inline std::string FlipColours(const std::string &fen) {
  size_t nSpace = fen.find(' ');
  std::string board = fen.substr(0, nSpace);
  char side = nSpace == std::string::npos ? 'w' : fen[nSpace + 1];
  std::string flipped;
  size_t nEnd = board.size();
  for (;;) {
    size_t nSlash = board.rfind('/', nEnd - 1);
    size_t nBegin = nSlash == std::string::npos ? 0 : nSlash + 1;
    for (size_t i = nBegin; i < nEnd; i++) {
      char ch = board[i];
      flipped += std::isupper(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch))
                 : std::islower(static_cast<unsigned char>(ch)) ? static_cast<char>(std::toupper(ch))
                                                                : ch;
    }
    if (nSlash == std::string::npos) break;
    flipped += '/';
    nEnd = nSlash;
  }
  return flipped + (side == 'b' ? " w" : " b");
}
