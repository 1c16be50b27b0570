// Reviews kept with the saved games, so that a second look at a reviewed game is instant.
//
// The store: one entry of the protected store's "Game" group, kReviewsKey, a dictionary from the
// key of a saved-game record (reviewKeyOfRecord) to the review as an encrypted text
// (ReviewText.h). The saved-games list itself is not touched, so every reader of the records
// reads them as before, and a store without the entry (all older ones) has no review kept. Each
// write keeps only the reviews of records still in the list, so a deleted or dropped game loses
// its review at the next write. Only a whole review is kept (every position scored); a kept
// review that does not read, or does not fit its game, reads as none.
//
// Main thread only, like the store.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/review/GameReview.h"
#include "platform/base/Value.h"

// The "Game" group's entry of the reviews.
inline constexpr const char *kReviewsKey = "C3F1A7E2-5B84-4D0C-9E61-0A7D52B4E913";

// The key of a saved-game record: a digest of its decrypted header and move texts; "" for a
// value that is not a record (a list of a header text and a list of move texts).
std::string reviewKeyOfRecord(const plat::Value &record);
// The review kept for the record, checked against the game's moves (engine move codes) from the
// record's start position (its start FEN, for a game from a set-up position).
std::optional<GameReview> keptReview(const plat::Value &record, const std::vector<int> &moves);
// Keeps the review of the record (replacing one kept before) as one write of the group, handed to
// the store's writer without waiting for it (InfoUtils::setValueForKeyLater); false, and nothing
// kept, when the record has no key, is not in the saved games, or the review is not whole.
bool keepReview(const plat::Value &record, const GameReview &review);
