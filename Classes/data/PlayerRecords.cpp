// The saved-games list: finished games, oldest first, at most 101.
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"

namespace {

void storeRecords(const plat::ValueVector& records) {
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, store::kSavedGames, plat::Value(records));
}

}  // namespace

plat::ValueVector Player::getRecordGame() {
    // A forged entry of another kind reads as no saved games.
    return InfoUtils::getInstance()->valueForKey(store::kGroupGame, store::kSavedGames).asValueVector();
}

void Player::recordGame(const plat::Value& record) {
    plat::ValueVector records = getRecordGame();
    // Room for the new record: keep at most kMaxRecords - 1 before appending.
    if (records.size() > kMaxRecords - 1) records.erase(records.begin(), records.end() - (kMaxRecords - 1));
    records.push_back(record);
    storeRecords(records);
}

void Player::deleteRecord(int index) {
    plat::ValueVector records = getRecordGame();
    if (static_cast<unsigned>(index) >= records.size()) return;
    records.erase(records.begin() + index);
    storeRecords(records);
}
