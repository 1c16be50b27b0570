// Static evaluation: material and placement kept by the position, plus four knowledge terms
// (advisor shape, pins on a line, rook mobility, trapped knights) added lazily.
//
// The terms themselves are members of PositionStruct (position.h); this header holds the
// constant tables they read, so that tests can check them.
#pragma once

#include <array>
#include <cstdint>

#include "Classes/engine/position.h"

// 2 for knights, 1 for cannons, 0 for every other piece code: what a pin is worth holding.
extern const std::array<int, 48> cnStringPieceValue;
// Value of a pin by displacement sqTarget - sqStr, indexed by displacement + 256.
extern const std::array<int8_t, 512> ccvlStringValueTab;
// Squares where a knight has little scope: the outer ring and the two palace centres.
extern const std::array<uint8_t, 256> cbcKnightPoorSquare;
