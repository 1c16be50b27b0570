// The move as the Chinese and the Wxf notations describe it, apart from how either spells it:
// which piece (its kind and where it stands among its like), which way it goes, and how far or
// to which file. The two notations are two spellings of this one description.
#pragma once

#include "Classes/notation/MoveNotation.h"

namespace notation_detail {

// How the text says which of the mover's pieces of the kind moves.
enum class Place {
  File,    // by its file alone
  Front,   // 前 / +: the foremost of those on its file
  Middle,  // 中: the middle one of three
  Rear,    // 后 / -: the hindmost
  Index,   // counted from the front (一 二 三 四 五 / 1 to 5), index 0 being the foremost
};

struct MoveDescription {
  int type = -1;             // piece type, KING_TYPE .. PAWN_TYPE
  Place place = Place::File;
  int index = 0;             // Place::Index: 0-based place from the front
  int count = 0;             // describeMove: how many stand on the piece's file (0 when alone)
  int file = 0;              // 1..9 in the mover's numbering; 0 when the text gives none
  int direction = 0;         // +1 forward, -1 back, 0 sideways
  int target = 0;            // 1..9: the destination file, or the number of points
};

// The slots of a kind within a side, first and last (PIECE_TYPE is fixed by the slot).
inline constexpr int kFirstSlot[7] = {0, 1, 3, 5, 7, 9, 11};
inline constexpr int kLastSlot[7] = {0, 2, 4, 6, 8, 10, 15};

// Files 1..9 counted from the mover's right, and back to the board column (0..8 from Red's left).
inline int sideFile(int column, int side) { return side == 0 ? 9 - column : column + 1; }
inline int columnOfSideFile(int file, int side) { return side == 0 ? 9 - file : file - 1; }

// The description of mv, a move of pos's side to move, in the form the notations write.
MoveDescription describeMove(const PositionStruct &pos, int mv);

// The move a description names in pos, or why there is none; with play, the move is made on pos.
MoveReading resolveMove(PositionStruct &pos, const MoveDescription &description, bool play);

// Whether mv obeys the movement rules and leaves the mover's king safe; pos is left as it was.
bool isLegalMove(PositionStruct &pos, int mv);

// The one legal move among the candidates (moves of pieces the text fits), Illegal when none is,
// Ambiguous when several are; with play, that move is made on pos.
MoveReading chooseMove(PositionStruct &pos, const int *candidates, int count, bool play);

}  // namespace notation_detail
