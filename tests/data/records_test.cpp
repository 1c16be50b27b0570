// The saved-games list: at most 101 records, oldest first, deletions by position.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/Player.h"
#include "StoreFixture.h"

namespace {

using plat::Value;
using plat::ValueVector;

// A finished two-player game whose end time tells the records apart.
Value record(int n) {
    // The end time is the last field, so record(3) ends in "|1766400003" and numberOf can get the
    // 3 back.
    const std::string header = "1|1|1|10.000000|12.000000|2|" + std::to_string(1766400000 + n);
    return Value(ValueVector{Value(CommonUtils::encrypt(header)),
                             Value(ValueVector{Value(CommonUtils::encrypt("64,67")), Value(CommonUtils::encrypt("19,22"))})});
}

// The inverse of record(): decrypts the header, takes what follows the last '|' and subtracts the
// base time. It works only on records whose end time is that base plus a small number.
int numberOf(const Value& r) {
    const std::string header = CommonUtils::decrypt(r.asValueVector().at(0).asString());
    return std::stoi(header.substr(header.rfind('|') + 1)) - 1766400000;
}

class Records : public StoreTest {};

// All 101 records fit; the next one pushes out record 1 and leaves 2 to 102.
TEST_F(Records, The102ndGameDropsTheOldest) {
    for (int n = 1; n <= 101; ++n) Player::recordGame(record(n));
    ASSERT_EQ(Player::getRecordGame().size(), 101u);
    Player::recordGame(record(102));
    restart();
    const ValueVector list = Player::getRecordGame();
    ASSERT_EQ(list.size(), 101u);
    EXPECT_EQ(numberOf(list.front()), 2);
    EXPECT_EQ(numberOf(list.back()), 102);
    // Position i holds record i + 2, from 2 at index 0 to 102 at index 100, so no record is
    // missing, doubled or out of order.
    for (std::size_t i = 0; i < list.size(); ++i) ASSERT_EQ(numberOf(list[i]), static_cast<int>(i) + 2);
    EXPECT_EQ(list.back(), record(102));
}

// The end of a game stores its record and drops its interrupted-game entry in one write, so a
// crash cannot leave it in neither place; the other entries of the group stay.
TEST_F(Records, RecordingTheEndOfAGameClearsItsSnapshotInTheSameWrite) {
    const std::string snapshot = store::entryKeyForLevel(store::kLevelSnapshotPrefix, 3);
    const std::string otherSnapshot = store::entryKeyForLevel(store::kLevelSnapshotPrefix, 4);
    // This variable shares its name with the namespace. Before :: only namespaces, types and
    // templates are looked up, so store::kGroupGame still means the constant.
    auto* store = InfoUtils::getInstance();
    ASSERT_TRUE(store->setValueForKey(store::kGroupGame, snapshot, record(1)));
    ASSERT_TRUE(store->setValueForKey(store::kGroupGame, otherSnapshot, record(2)));
    int writes = 0;
    store->setWriteObserver([&](InfoUtils::WriteStep step) {
        // Counting the starts of writes shows whether the record and the cleared snapshot went to
        // disk together; two separate writes would give 2.
        if (step == InfoUtils::WriteStep::Started) ++writes;
    });
    Player::recordGame(record(3), snapshot);
    // The observer holds a reference to the local counter, so it is removed before that counter
    // goes out of scope.
    store->setWriteObserver(nullptr);
    EXPECT_EQ(writes, 1);
    restart();
    ASSERT_EQ(Player::getRecordGame().size(), 1u);
    EXPECT_EQ(Player::getRecordGame().front(), record(3));
    EXPECT_TRUE(InfoUtils::getInstance()->valueForKey(store::kGroupGame, snapshot).isNull());
    EXPECT_EQ(InfoUtils::getInstance()->valueForKey(store::kGroupGame, otherSnapshot), record(2));
    // The saved games themselves are never taken for the snapshot to clear.
    Player::recordGame(record(4), store::kSavedGames);
    // Records 3 and 4 are both there; clearing the named entry would have lost the list.
    EXPECT_EQ(Player::getRecordGame().size(), 2u);
}

TEST_F(Records, AnOverlongStoredListIsCutToTheNewest) {
    // A list longer than the bound (written by another version, say) keeps its newest 100.
    ValueVector many;
    for (int n = 1; n <= 150; ++n) many.push_back(record(n));
    // Writes the list directly, since recordGame would never let it grow to 150.
    ASSERT_TRUE(InfoUtils::getInstance()->setValueForKey(store::kGroupGame, store::kSavedGames, Value(many)));
    Player::recordGame(record(151));
    const ValueVector list = Player::getRecordGame();
    ASSERT_EQ(list.size(), 101u);
    // Of 1 to 150 the newest 100, 51 to 150, stay; adding 151 makes 101 again.
    EXPECT_EQ(numberOf(list.front()), 51);
    EXPECT_EQ(numberOf(list.back()), 151);
}

TEST_F(Records, DeleteByPositionKeepsTheOrderAndIgnoresOtherIndexes) {
    for (int n = 1; n <= 4; ++n) Player::recordGame(record(n));
    int writes = 0;
    InfoUtils::getInstance()->setWriteObserver([&](InfoUtils::WriteStep step) {
        if (step == InfoUtils::WriteStep::Started) ++writes;
    });
    // Valid positions are 0 to 3 here, so 4 is the first one past the end. An ignored index must
    // not even cause a write.
    for (int index : {-1, 4, 100, INT_MIN}) Player::deleteRecord(index);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(Player::getRecordGame().size(), 4u);

    // Positions refer to the list as it stands at each call: 1,2,3,4 becomes 1,3,4, and deleting
    // position 0 then leaves 3,4.
    Player::deleteRecord(1);
    Player::deleteRecord(0);
    InfoUtils::getInstance()->setWriteObserver(nullptr);
    EXPECT_EQ(writes, 2);
    restart();
    const ValueVector list = Player::getRecordGame();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(numberOf(list[0]), 3);
    EXPECT_EQ(numberOf(list[1]), 4);
}

TEST_F(Records, ForgedListEntryReadsAsNoGames) {
    ASSERT_TRUE(InfoUtils::getInstance()->setStringForKey(store::kGroupGame, store::kSavedGames, "not a list"));
    EXPECT_TRUE(Player::getRecordGame().empty());
    // Recording over the unreadable entry replaces it with a proper list of one game.
    Player::recordGame(record(1));
    ASSERT_EQ(Player::getRecordGame().size(), 1u);
}

TEST_F(Records, SavedGamesStayOutOfTheBaseGroup) {
    Player::recordGame(record(1));
    // Writing an entry to the base group gives the search below a base file with content to look
    // through.
    InfoUtils::getInstance()->setStringForKey(store::kGroupBase, store::kCoins, "5");
    EXPECT_EQ(readFile(groupFile(store::kGroupBase)).find(store::kSavedGames), std::string::npos);
    // Finding the key in the Game file shows that keys can be read there as plain text, which
    // gives the failed search in the base file its meaning.
    EXPECT_NE(readFile(groupFile(store::kGroupGame)).find(store::kSavedGames), std::string::npos);
}

}  // namespace
