// Why a saved game ended, as the records keep it and as the screens read it back.
//
// A finished game's record carries its end reason as field 8 of its header, one word of
// endReasonWord ("checkmate", "perpetual-check", "resignation", ...; layout in
// Classes/data/StoredRecord.h). Records of older versions have seven fields and no reason: for
// them the reason is the one their final position shows, and only when that is certain (the
// last move ends the game there, with the stored result). A stored word this program does not
// know, or one that does not go with the stored result (a "checkmate" on a draw), counts as no
// word at all, so a forged or future field never puts a wrong reason on screen.
#pragma once

#include <string>
#include <vector>

#include "Classes/notation/GameMoves.h"
#include "platform/base/Value.h"

// The word of a reason in the record; "" for None.
const char* endReasonWord(EndReason reason);
// The reason of a word; None for "" and for any word this program does not write.
EndReason endReasonOfWord(const std::string& word);
// Whether the reason can end a game with the result (0 Red won, 1 Black won, 2 drawn): the
// draws' reasons with 2, the others with 0 and 1; None with none.
bool endReasonFits(EndReason reason, int result);

// The reason the last of the moves (played from the start position) shows when it ends the
// game with the given result; None when it ends no game or another way.
EndReason endReasonShown(const std::vector<ShownMove> &moves, int result);

// A saved game's reason (see above): the stored word when it fits the stored result, else for
// a record without the field the reason its final position shows, else None. Reads the record
// through the store's record reader.
EndReason savedEndReason(const plat::Value &record);
