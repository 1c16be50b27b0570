// Move-path enumeration: the number of move sequences of a given length that MakeMove accepts.
#pragma once

#include <cstdint>

#include "Classes/engine/position.h"

// Leaf count of the tree of depth nDepth below pos (1 for depth 0). pos is left as it was.
int64_t Perft(PositionStruct &pos, int nDepth);

// Whether mv (pseudo-legal) would be accepted by MakeMove, without making it.
bool MoveAccepted(PositionStruct &pos, int mv);
