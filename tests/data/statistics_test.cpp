// Play statistics: counting results, reading stored entries, unlocking the next level, and the
// side the player takes next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/data/Player.h"
#include "StoreFixture.h"

namespace {

InfoUtils& store() { return *InfoUtils::getInstance(); }

class Statistics : public StoreTest {};

std::string statisticsKey(int level) { return store::entryKeyForLevel(store::kPlayInfoPrefix, level); }

enum Result { Win, Draw, Loss };

// A loss has no flag of its own: it is what savePlayInfo records when neither win nor draw is set.
void save(int level, Result r) { Player::savePlayInfo(level, r == Win, r == Draw); }

// A series of games at level 1 in one store, with the level expected after each of them. Both
// lists need the same length, since they are read with one index.
struct Unlocking {
    const char* name;
    std::vector<Result> results;       // at level 1, the highest unlocked level at the start
    std::vector<int> unlockedAfter;    // Player::getLevel() after each result
    // googletest finds this by argument lookup and prints the name instead of the object's raw
    // bytes.
    friend void PrintTo(const Unlocking& c, std::ostream* os) { *os << c.name; }
};

class Unlock : public StoreTest, public testing::WithParamInterface<Unlocking> {};

TEST_P(Unlock, NextLevelOpensAboveHalfTheGamesWon) {
    const Unlocking& c = GetParam();
    for (std::size_t i = 0; i < c.results.size(); ++i) {
        // The counts add up over the series. For Loss, Win, Win the shares are 0 of 1, 1 of 2 and
        // 2 of 3: exactly half does not open level 2, so it opens after the third game.
        save(1, c.results[i]);
        EXPECT_EQ(Player::getLevel(), c.unlockedAfter[i]) << c.name << ", after game " << i + 1;
        EXPECT_EQ(Player::getLastChoiceLevel(), c.unlockedAfter[i]);
    }
    restart();
    EXPECT_EQ(Player::getLevel(), c.unlockedAfter.back());
}

INSTANTIATE_TEST_SUITE_P(
    Statistics, Unlock,
    testing::Values(Unlocking{"1 of 1", {Win}, {2}},
                    Unlocking{"1 of 2 then 2 of 3", {Loss, Win, Win}, {1, 1, 2}},
                    Unlocking{"a draw counts as a game", {Draw, Win}, {1, 1}},
                    Unlocking{"draw then two wins", {Draw, Win, Win}, {1, 1, 2}},
                    Unlocking{"losses only", {Loss, Loss, Draw}, {1, 1, 1}}),
    [](const auto& info) {
        std::string name = info.param.name;
        // googletest accepts letters, digits and underscores in these names, so "1 of 1" becomes
        // 1_of_1. The names must stay distinct after the replacement. The cast is needed because
        // isalnum is undefined for negative char values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(Statistics, CountsAreStoredAsLevelWinsDrawsLosses) {
    // Two wins, one draw and two losses at level 3 give "3|2|1|2", and 2 + 1 + 2 = 5 games played.
    for (Result r : {Win, Loss, Loss, Draw, Win}) save(3, r);
    EXPECT_EQ(InfoUtils::getInstance()->stringForKey(store::kGroupBase, statisticsKey(3)), "3|2|1|2");
    std::uint32_t played = 0, wins = 0;
    Player::getPlayInfo(3, played, wins);
    EXPECT_EQ(played, 5u);
    EXPECT_EQ(wins, 2u);
    // Level 3 is not the highest unlocked level (1): nothing is unlocked by it.
    EXPECT_EQ(Player::getLevel(), 1);
    // Level 4 has no entry. The variables still hold 5 and 2, so the zeros show that getPlayInfo
    // writes its results in that case too.
    Player::getPlayInfo(4, played, wins);
    EXPECT_EQ(played, 0u);
    EXPECT_EQ(wins, 0u);
}

TEST_F(Statistics, WinTakesPrecedenceOverDraw) {
    // Both flags are set, and the game is counted once, as a win.
    Player::savePlayInfo(2, true, true);
    EXPECT_EQ(store().stringForKey(store::kGroupBase, statisticsKey(2)), "2|1|0|0");
}

TEST_F(Statistics, WinBelowTheHighestLevelChangesOnlyThatLevel) {
    save(1, Win);
    save(2, Win);
    ASSERT_EQ(Player::getLevel(), 3);
    // Level 1 now has 2 wins of 2, but an unlock needs the highest open level, which is 3.
    save(1, Win);
    EXPECT_EQ(Player::getLevel(), 3);
    EXPECT_EQ(Player::getLastChoiceLevel(), 3);
    EXPECT_EQ(store().stringForKey(store::kGroupBase, statisticsKey(1)), "1|2|0|0");
    EXPECT_EQ(store().stringForKey(store::kGroupBase, statisticsKey(2)), "2|1|0|0");
}

TEST_F(Statistics, FirstMoveFlagFollowsTheLastResult) {
    const std::pair<Result, bool> cases[] = {{Win, false}, {Loss, true}, {Win, false}, {Draw, true}};
    for (const auto& [result, first] : cases) {
        save(5, result);
        // After a win the flag is false, after a loss or a draw it is true. Level 6 is never
        // played and keeps the default true, so the flag belongs to its level.
        EXPECT_EQ(Player::isFirst(5), first);
        EXPECT_TRUE(Player::isFirst(6));
    }
}

// One finished game is one change of "Base" (counts, first-move flag, unlocked level), written
// once; an unlock adds the one write of "Game" that preselects the new level.
TEST_F(Statistics, OneWritePerGameAndOneMoreWhenALevelOpens) {
    int writes = 0;
    store().setWriteObserver([&](InfoUtils::WriteStep step) {
        // Started comes once per write, so counting this step counts writes and not their stages.
        if (step == InfoUtils::WriteStep::Started) ++writes;
    });
    save(1, Loss);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(std::filesystem::exists(groupFile(store::kGroupGame))) << "only Base is written";
    writes = 0;
    save(1, Win);  // 1 of 2: not yet
    EXPECT_EQ(writes, 1);
    writes = 0;
    save(1, Win);  // 2 of 3: level 2 opens
    EXPECT_EQ(writes, 2);
    // The observer refers to the local counter and must be removed before that goes out of scope.
    store().setWriteObserver(nullptr);
    EXPECT_EQ(Player::getLevel(), 2);
    EXPECT_EQ(Player::getLastChoiceLevel(), 2);
}

struct StoredEntry {
    const char* text;
    std::uint32_t played, wins;
};

TEST_F(Statistics, OnlyWellFormedEntriesOfTheirOwnLevelCount) {
    // Played is the sum of wins, draws and losses, 2 + 0 + 5 = 7. 4294967296 is 2^32, one more
    // than a 32-bit count can hold, and spoils the entry like a negative number does.
    const StoredEntry cases[] = {
        {"3|2|0|5", 7, 2},
        {"3||2|0|5", 7, 2},       // empty pieces are dropped
        {"|3|2|0|5|", 7, 2},
        {"3|2x|0|5", 7, 2},       // a piece counts by its leading number
        {"4|1|1|1", 0, 0},        // the entry of another level
        {"3|1|1", 0, 0},
        {"3|1|1|1|1", 0, 0},
        {"3|x|1|1", 0, 0},        // a piece without a number spoils the entry
        {"3|-1|1|1", 0, 0},
        {"3|4294967296|0|0", 0, 0},
        {"", 0, 0},
        {"||||", 0, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(store().setStringForKey(store::kGroupBase, statisticsKey(3), c.text));
        // Starts from values no case expects, so counts left untouched cannot pass for zeros.
        std::uint32_t played = 99, wins = 99;
        Player::getPlayInfo(3, played, wins);
        EXPECT_EQ(played, c.played) << '"' << c.text << '"';
        EXPECT_EQ(wins, c.wins) << '"' << c.text << '"';
    }
}

TEST_F(Statistics, PlayInfoLeavesTheCallersCountsForAnInvalidEntry) {
    ASSERT_TRUE(store().setStringForKey(store::kGroupBase, statisticsKey(3), "4|1|1|1"));
    std::string key;
    std::uint32_t wins = 7, draws = 8, losses = 9;
    // Unlike getPlayInfo, which answers zeros, this function leaves the counts alone for an
    // invalid entry. Callers have to initialise them. The three different values would also reveal
    // a swap.
    playInfo(3, key, wins, draws, losses);
    EXPECT_EQ(key, "EA78A32E-E3B0-45FB-8471-C25028AC106F3");
    EXPECT_EQ(wins, 7u);
    EXPECT_EQ(draws, 8u);
    EXPECT_EQ(losses, 9u);
}

TEST_F(Statistics, SavingOverAForgedEntryStartsFromZero) {
    // The entry names level 9 under the key of level 1. Its counts are dropped, so the loss gives
    // "1|0|0|1" and not "1|9|9|10".
    ASSERT_TRUE(store().setStringForKey(store::kGroupBase, statisticsKey(1), "9|9|9|9"));
    save(1, Loss);
    EXPECT_EQ(store().stringForKey(store::kGroupBase, statisticsKey(1)), "1|0|0|1");
}

TEST_F(Statistics, DamagedBaseGroupResetsProgress) {
    save(1, Win);
    save(2, Win);
    restart();
    ASSERT_EQ(Player::getLevel(), 3);
    // A single added space makes the whole group fail its check, so level, counts and first-move
    // flag fall back to their defaults together.
    writeFile(groupFile(store::kGroupBase), readFile(groupFile(store::kGroupBase)) + " ");
    restart();
    EXPECT_EQ(Player::getLevel(), 1);
    // The win at level 1 had set this to false; true is the default again.
    EXPECT_TRUE(Player::isFirst(1));
    std::uint32_t played = 9, wins = 9;
    Player::getPlayInfo(1, played, wins);
    EXPECT_EQ(played, 0u);
}

}  // namespace

TEST(WinRate, WholePercentTruncatedAndExactForLargeCounts) {
    // Fractions are cut off, 2 of 3 being 66 and not 67, so 100 is reserved for a record without a
    // loss. In the last row wins * 100 is far beyond 32 bits; a 32-bit product would already
    // overflow at 42949673 wins.
    const struct {
        std::uint32_t played, wins;
        int percent;
    } cases[] = {
        {0, 0, 0},  // no game: no division
        {3, 1, 33},
        {3, 2, 66},
        {7, 7, 100},
        // One loss in 16777217 games: single precision rounds both counts to 2^24 and says 100.
        {16777217, 16777216, 99},
        {UINT32_MAX, UINT32_MAX - 1, 99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Player::winRatePercent(c.played, c.wins), c.percent) << c.wins << " of " << c.played;
}
