// FEN text of a position with its move counters, written and read.
//
// The board and the side to move are the engine's own FEN (PositionStruct::ToFen writes them,
// CheckFen reads and checks them: there is one reader of boards). After the side, a FEN may
// carry the two fields that chess FEN keeps for castling and en passant ("-" in xiangqi) and
// then two counters: the quiet plies since the last capture and the number of the move to
// come (1 at the start). writeFen writes "- - <quiet> <move>" when both counters are known,
// else the board and side alone; readFen accepts either, and also the counters without the two
// dashes.
#pragma once

#include <string>
#include <string_view>

struct PositionStruct;

struct FenCounters {
  int quietPlies = -1;  // plies since the last capture; -1 unknown
  int moveNumber = -1;  // 1 for the first move of the game; -1 unknown
};

// The counters a FEN may carry at most: beyond them a FEN is refused as damaged. A game has
// two plies a move, and no more quiet plies than plies.
inline constexpr int kMaxFenMoveNumber = 100000;
inline constexpr int kMaxFenQuietPlies = 2 * kMaxFenMoveNumber;

std::string writeFen(const PositionStruct &pos, FenCounters counters = {});

// Loads the FEN into pos (through CheckFen) and its counters; on false pos is unspecified,
// error says what is wrong in a few words, and counters are unchanged.
bool readFen(std::string_view fen, PositionStruct &pos, FenCounters &counters, std::string &error);
