// Strict reading of FEN text from outside (a command line, a file), before FromFen.
//
// FromFen itself is tolerant: it drops what it cannot place and never fails. CheckFen accepts
// only a position that can occur in a game and says what is wrong otherwise.
#pragma once

#include <string>
#include <string_view>

#include "Classes/engine/position.h"

// szFen: "<board> [w|r|b] [further fields, ignored]". The board has ten rows from Black's back
// rank, each of nine points; each side has one king in its palace and no more pieces of a
// kind than the game starts with, advisors, bishops and pawns stand on points they can reach,
// and the side not to move is not in check (the kings do not face each other). On success pos
// holds the position (as FromFen would load it) and true is returned; otherwise pos is
// unspecified, strError says what is wrong and false is returned.
bool CheckFen(std::string_view strFen, PositionStruct &pos, std::string &strError);

// The most pieces of type pt (0..6) a side has: 1 king, 2 of each officer and piece, 5 pawns.
int MaxPiecesOfType(int pt);
// Whether a piece of type pt of side sd may stand on the square (x, y) in a real game: a king in
// its palace, an advisor on its five points, a bishop on its seven, a pawn not behind its start
// rank nor beside it before the river. Other pieces may stand anywhere on the board.
bool PieceCanStand(int pt, int sd, int x, int y);
