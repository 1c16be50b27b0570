// The saved-games list: finished games, oldest first, at most 101.
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"

namespace {

void storeRecords(plat::ValueVector&& records) {
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, store::kSavedGames, plat::Value(std::move(records)));
}

plat::ValueVector withRecord(const plat::Value& record) { return Player::recordsWith(record); }

}  // namespace

plat::ValueVector Player::recordsWith(const plat::Value& record) {
    plat::ValueVector records = getRecordGame();
    // Room for the new record: keep at most kMaxRecords - 1 before appending.
    if (records.size() > kMaxRecords - 1) records.erase(records.begin(), records.end() - (kMaxRecords - 1));
    records.push_back(record);
    return records;
}

plat::ValueVector Player::getRecordGame() {
    // A forged entry of another kind reads as no saved games.
    plat::Value list = InfoUtils::getInstance()->valueForKey(store::kGroupGame, store::kSavedGames);
    if (list.getType() != plat::Value::Type::VECTOR) return {};
    return std::move(list.asValueVector());
}

void Player::recordGame(const plat::Value& record) { storeRecords(withRecord(record)); }

bool Player::recordGame(const plat::Value& record, const std::string& snapshotKey) {
    auto* store = InfoUtils::getInstance();
    plat::ValueMap change{{store::kSavedGames, plat::Value(withRecord(record))}};
    plat::ValueMap before{{store::kSavedGames, store->valueForKey(store::kGroupGame, store::kSavedGames)}};
    if (!snapshotKey.empty() && snapshotKey != store::kSavedGames) {
        change[snapshotKey] = plat::Value();
        before[snapshotKey] = store->valueForKey(store::kGroupGame, snapshotKey);
    }
    if (store->setValuesForKeys(store::kGroupGame, change)) return true;
    // The store keeps an unwritten change in memory: a later write of the group would then
    // store the game as finished after all, behind the caller's back.
    store->setValuesForKeys(store::kGroupGame, before);
    return false;
}

void Player::deleteRecord(int index) {
    plat::ValueVector records = getRecordGame();
    if (static_cast<unsigned>(index) >= records.size()) return;
    records.erase(records.begin() + index);
    storeRecords(std::move(records));
}
