// The game in play in its own "Play" group: an interrupted game an older version kept in "Game"
// still reads and moves over; the decided games a kill left in any state of their end are in the
// history and counted exactly once after the next start; a forged decided entry is ignored.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/GameInPlay.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoredRecord.h"
#include "StoreFixture.h"

namespace {

using plat::Value;
using plat::ValueVector;

InfoUtils& store() { return *InfoUtils::getInstance(); }

Value record(const std::string& header, int moves) {
    ValueVector texts;
    for (int i = 0; i < moves; ++i) texts.emplace_back(CommonUtils::encrypt("64," + std::to_string(55 - i % 3)));
    return Value(ValueVector{Value(CommonUtils::encrypt(header)), Value(std::move(texts))});
}

// Finished games at level 3 against the computer, the player red: a red win and a red loss.
const Value kWon = record("0|3|1|10.000000|20.000000|0|1766400001", 21);
const Value kLost = record("0|3|1|11.000000|21.000000|1|1766400002", 30);
// A finished two-player game: never counted.
const Value kTwoPlayers = record("1|1|1|5.000000|6.000000|2|1766400003", 12);

// A game against the computer at level 3 from a set-up position, won by the player: saved with
// its start FEN (the record's third entry), never counted.
const Value kSetUpWon = [] {
    ValueVector r = record("0|3|1|7.000000|8.000000|0|1766400004", 3).asValueVector();
    stored_record::addStartFen(r, "3k5/R8/9/9/9/9/9/9/9/4K3R w");
    return Value(std::move(r));
}();

const std::string kLevel3 = store::entryKeyForLevel(store::kLevelSnapshotPrefix, 3);

std::pair<std::uint32_t, std::uint32_t> counted(int level) {
    std::uint32_t played = 0, wins = 0;
    Player::getPlayInfo(level, played, wins);
    return {played, wins};
}

class GameInPlay : public StoreTest {};

TEST_F(GameInPlay, AnInterruptedGameOfAnOlderVersionReadsAndMovesToItsOwnGroup) {
    const Value snapshot = record("0|3|1|1.000000|2.000000|0|0", 4);
    const Value twoPlayers = record("1|1|1|1.000000|2.000000|0|0", 3);
    const struct {
        const char* name;
        bool alsoInPlay;  // a kill between the two writes of the move leaves it in both groups
    } cases[] = {{"in Game only", false}, {"in both groups", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store().setValueForKey(store::kGroupGame, kLevel3, snapshot));
        ASSERT_TRUE(store().setValueForKey(store::kGroupGame, store::kTwoPlayerSnapshot, twoPlayers));
        ASSERT_TRUE(store().setStringForKey(store::kGroupGame, store::kLastChoiceLevel, "3"));
        if (c.alsoInPlay) {
            ASSERT_TRUE(store().setValueForKey(store::kGroupPlay, kLevel3, snapshot));
        }
        restart();
        EXPECT_EQ(game_in_play::snapshot(kLevel3), snapshot);
        EXPECT_EQ(game_in_play::snapshot(store::kTwoPlayerSnapshot), twoPlayers);
        restart();
        EXPECT_TRUE(store().valueForKey(store::kGroupGame, kLevel3).isNull()) << "gone from Game";
        EXPECT_TRUE(store().valueForKey(store::kGroupGame, store::kTwoPlayerSnapshot).isNull());
        EXPECT_EQ(store().valueForKey(store::kGroupPlay, kLevel3), snapshot);
        EXPECT_EQ(game_in_play::snapshot(store::kTwoPlayerSnapshot), twoPlayers);
        EXPECT_EQ(store().stringForKey(store::kGroupGame, store::kLastChoiceLevel), "3") << "the rest of Game stays";
        ASSERT_TRUE(game_in_play::clearSnapshot(kLevel3));
        ASSERT_TRUE(game_in_play::clearSnapshot(store::kTwoPlayerSnapshot));
        restart();
        EXPECT_TRUE(game_in_play::snapshot(kLevel3).isNull());
    }
}

// The store as a kill at each moment of the ends of kWon and then kLost leaves it, and what the
// next start makes of it.
struct KilledEnd {
    const char* name;
    ValueVector decided;  // the decided list in "Play"
    ValueVector saved;    // the saved games on disk
    Value recordedMark;   // the marks on disk
    Value countedMark;
    std::pair<std::uint32_t, std::uint32_t> countedOnDisk;
    ValueVector savedAfter;
    std::pair<std::uint32_t, std::uint32_t> countedAfter;
};

Value headerOf(const Value& r) { return r.asValueVector()[0]; }

class GameInPlayKilled : public StoreTest, public testing::WithParamInterface<KilledEnd> {};

TEST_P(GameInPlayKilled, EndsEachDecidedGameOnce) {
    const KilledEnd& c = GetParam();
    ASSERT_TRUE(store().setValueForKey(store::kGroupPlay, store::kDecidedGame, Value(c.decided)));
    plat::ValueMap game{{store::kSavedGames, Value(c.saved)}, {store::kLastRecordedGame, c.recordedMark}};
    ASSERT_TRUE(store().setValuesForKeys(store::kGroupGame, game));
    // The counts of the games counted on disk, as their end wrote them.
    if (c.countedOnDisk.first > 0) {
        const auto [played, wins] = c.countedOnDisk;
        ASSERT_TRUE(store().setStringForKey(store::kGroupBase, store::entryKeyForLevel(store::kPlayInfoPrefix, 3),
                                            "3|" + std::to_string(wins) + "|0|" + std::to_string(played - wins)));
    }
    ASSERT_TRUE(store().setValueForKey(store::kGroupBase, store::kLastCountedGame, c.countedMark));
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        restart();
        game_in_play::settle();
        EXPECT_EQ(Player::getRecordGame(), c.savedAfter);
        EXPECT_EQ(counted(3), c.countedAfter);
        EXPECT_TRUE(game_in_play::snapshot(kLevel3).isNull()) << "a decided game is never offered to continue";
    }
    EXPECT_TRUE(game_in_play::decidedGames().empty()) << "once their end is on disk they leave Play";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameInPlayKilled,
    testing::Values(
        KilledEnd{"decided, nothing of the end written", {kWon}, {}, Value(), Value(), {0, 0}, {kWon}, {1, 1}},
        KilledEnd{"recorded, not counted", {kWon}, {kWon}, headerOf(kWon), Value(), {0, 0}, {kWon}, {1, 1}},
        KilledEnd{"recorded and counted", {kWon}, {kWon}, headerOf(kWon), headerOf(kWon), {1, 1}, {kWon}, {1, 1}},
        KilledEnd{"deleted from the history after its end", {kWon}, {}, headerOf(kWon), headerOf(kWon), {1, 1}, {},
                  {1, 1}},
        KilledEnd{"two decided, the first one ended", {kWon, kLost}, {kWon}, headerOf(kWon), headerOf(kWon), {1, 1},
                  {kWon, kLost}, {2, 1}},
        KilledEnd{"two decided, neither ended (its writes failed)", {kWon, kLost}, {}, Value(), Value(), {0, 0},
                  {kWon, kLost}, {2, 1}},
        KilledEnd{"a two-player game after a counted one", {kWon, kTwoPlayers}, {kWon}, headerOf(kWon),
                  headerOf(kWon), {1, 1}, {kWon, kTwoPlayers}, {1, 1}},
        KilledEnd{"a set-up game, then one from the start, neither ended", {kSetUpWon, kWon}, {}, Value(), Value(),
                  {0, 0}, {kSetUpWon, kWon}, {1, 1}},
        KilledEnd{"a set-up game after a counted one", {kWon, kSetUpWon}, {kWon}, headerOf(kWon), headerOf(kWon),
                  {1, 1}, {kWon, kSetUpWon}, {1, 1}}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(GameInPlay, ForgedDecidedEntriesAreIgnored) {
    const Value forged[] = {
        Value(CommonUtils::encrypt("a text")),
        Value(ValueVector{Value(CommonUtils::encrypt("0|3|1")), Value(ValueVector{})}),   // three fields
        Value(ValueVector{Value(CommonUtils::encrypt("0|3|1|1.0|2.0|0|5")), Value("moves")}),  // no move list
        Value(ValueVector{Value(ValueVector{}), kWon}),
    };
    for (const Value& entry : forged) {
        ASSERT_TRUE(store().setValueForKey(store::kGroupPlay, store::kDecidedGame, Value(ValueVector{entry})));
        restart();
        game_in_play::settle();
        EXPECT_TRUE(Player::getRecordGame().empty());
        EXPECT_EQ(counted(3), std::make_pair(0u, 0u));
    }
    ASSERT_TRUE(store().setValueForKey(store::kGroupPlay, store::kDecidedGame, Value("not a list")));
    restart();
    game_in_play::settle();
    EXPECT_TRUE(Player::getRecordGame().empty());
}

TEST_F(GameInPlay, ARelivedGameLeavesTheDecidedOnesAndItsSnapshotComesBackInOneWrite) {
    const Value before = record("0|3|1|1.000000|2.000000|0|0", 28);
    game_in_play::storeSnapshot(kLevel3, Value(before));
    game_in_play::decide(kLevel3, kLost);
    store().flush();
    EXPECT_TRUE(game_in_play::snapshot(kLevel3).isNull());
    EXPECT_EQ(game_in_play::decidedGames(), ValueVector{kLost});
    int writes = 0;
    store().setWriteObserver([&](InfoUtils::WriteStep step) {
        if (step == InfoUtils::WriteStep::Started) ++writes;
    });
    game_in_play::reopen(kLevel3, kLost, Value(before));
    store().setWriteObserver(nullptr);
    EXPECT_EQ(writes, 1);
    restart();
    game_in_play::settle();
    EXPECT_EQ(game_in_play::snapshot(kLevel3), before);
    EXPECT_TRUE(game_in_play::decidedGames().empty());
    EXPECT_TRUE(Player::getRecordGame().empty());
    EXPECT_EQ(counted(3), std::make_pair(0u, 0u));
}

}  // namespace
