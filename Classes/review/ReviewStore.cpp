/*
 * Ties a review to its saved game through a key worked out from the game's own content, so neither
 * record nor review holds a link to the other. Reading looks that key up and leaves the text's
 * checking to readReviewText. Writing builds the whole dictionary again from the entries worth
 * keeping, then hands it over as one value.
 */
#include "Classes/review/ReviewStore.h"

#include <algorithm>
#include <unordered_set>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/data/StoredRecord.h"
#include "Classes/review/ReviewText.h"

using plat::Value;

std::string reviewKeyOfRecord(const Value &record) {
  if (record.getType() != Value::Type::VECTOR) return "";
  const plat::ValueVector &parts = record.asValueVector();
  if (parts.size() < 2 || parts[0].getType() != Value::Type::STRING || parts[1].getType() != Value::Type::VECTOR)
    return "";
  std::string bytes = CommonUtils::decrypt(parts[0].asString());
  for (const Value &move : parts[1].asValueVector()) {
    // Added for a move that is not a string as well, so every entry of the list counts in the key.
    // Without the separator, moves "1" and "23" would give the same bytes as "12" and "3".
    bytes += '/';
    if (move.getType() == Value::Type::STRING) bytes += CommonUtils::decrypt(move.asString());
  }
  return InfoUtils::tokenOfBytes(bytes, "");
}

std::optional<GameReview> keptReview(const Value &record, const std::vector<int> &moves) {
  const std::string key = reviewKeyOfRecord(record);
  if (key.empty()) return std::nullopt;
  Value kept = InfoUtils::getInstance()->valueForKey(store::kGroupGame, kReviewsKey);
  if (kept.getType() != Value::Type::MAP) return std::nullopt;
  const plat::ValueMap &reviews = kept.asValueMap();
  auto it = reviews.find(key);
  if (it == reviews.end() || it->second.getType() != Value::Type::STRING) return std::nullopt;
  return readReviewText(CommonUtils::decrypt(it->second.asString()), moves, stored_record::readStartFen(record));
}

bool keepReview(const Value &record, const GameReview &review) {
  const std::string key = reviewKeyOfRecord(record);
  const bool whole = review.positions.size() == review.moves.size() + 1 &&
                     std::all_of(review.positions.begin(), review.positions.end(),
                                 [](const PositionScore &p) { return p.searched; });
  if (key.empty() || !whole) return false;
  std::unordered_set<std::string> present;
  // A saved value that is not a record adds "" here, which cannot match: an empty key has already
  // been refused.
  for (const Value &saved : Player::getRecordGame()) present.insert(reviewKeyOfRecord(saved));
  if (!present.count(key)) return false;

  auto *store = InfoUtils::getInstance();
  plat::ValueMap reviews;
  Value kept = store->valueForKey(store::kGroupGame, kReviewsKey);
  if (kept.getType() == Value::Type::MAP) {
    for (auto &[k, v] : kept.asValueMap())
      if (present.count(k)) reviews.emplace(k, v);
  }
  // Set after the older entries are copied, so an earlier review under the same key is replaced.
  reviews[key] = Value(CommonUtils::encrypt(reviewText(review)));
  // Handed to the store's writer without waiting: the screen's frame goes on, and a review lost
  // in a crash costs only its searching again.
  store->setValueForKeyLater(store::kGroupGame, kReviewsKey, Value(std::move(reviews)));
  return true;
}
