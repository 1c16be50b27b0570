// The reason a set-up position cannot be played, in the words of the game's language: the
// position editor shows it under the board and as the toast of a refused Play.
//
// One text per problem of checkSetup (PositionCheck.h), naming the side and the piece at fault
// with the piece names of that side ("帅" and "将" in Chinese); the point at fault is not named
// in words but marked on the board by the editor. Plus the one problem of a position that can
// arise but cannot be played on: the side to move has no move left.
#pragma once

#include <string>

#include "Classes/notation/PositionCheck.h"

// "" when the check found nothing.
std::string setupReasonText(const SetupCheck& check, int sideToMove);
// The same words for a position that no board shows (a game file's start): a piece that stands
// where it can never be is named as standing there, not as on a marked point.
std::string setupReasonWithoutBoard(const SetupCheck& check, int sideToMove);
// "Black is to move but has no move left".
std::string setupNoMoveText(int sideToMove);
// Why a board cannot be played from, in words ("" when it can): the first problem of
// checkSetup, else the side to move having no move. point (when given) receives the point at
// fault, -1 for none.
std::string setupRefusal(const SetupBoard& board, int* point = nullptr);
