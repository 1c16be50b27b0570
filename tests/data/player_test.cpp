// The player profile on real files: defaults, counter changes with their events and sounds,
// refusals, forged entries, version and share flags.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <ctime>
#include <functional>

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/Player.h"
#include "platform/scene/Director.h"
#include "EventRecorder.h"
#include "SoundFixture.h"
#include "StoreFixture.h"

namespace {

// Runs the Player getters and setters against the store and checks the outcomes of a change
// together: the value read back, the event heard and the sound effect started. PlayerTest attaches
// a new recorder to the event dispatcher for each test, and Counter runs the same checks over
// several counters through function pointers. The tests of forged entries write straight into the
// store through store() and then ask Player. Where a test calls restart(), the reads after it show
// what was kept on disk.
InfoUtils& store() { return *InfoUtils::getInstance(); }

class PlayerTest : public StoreTest {
protected:
    // The base fixture is set up first and the recorder made last, so heard() starts empty and
    // holds only what the test itself causes.
    void SetUp() override {
        StoreTest::SetUp();
        AudioEngine::stopAllEffects();
        recorder_ = std::make_unique<EventRecorder>(*plat::Director::getInstance()->getEventDispatcher());
    }
    void TearDown() override {
        // The recorder goes before the base teardown, the reverse of SetUp, so it hears nothing
        // from that teardown.
        recorder_.reset();
        StoreTest::TearDown();
    }
    std::vector<HeardEvent>& heard() { return recorder_->heard; }
    // Id of the effect started last (ids are never reused, so a new start changes it).
    static unsigned int lastEffectId() {
        // Zero stands for no effect started yet, so a test can compare ids before and after a
        // change without treating the empty list apart.
        return AudioEngine::startedEffects().empty() ? 0 : AudioEngine::startedEffects().back().id;
    }
    static std::string lastEffect() {
        return AudioEngine::startedEffects().empty() ? "" : AudioEngine::startedEffects().back().name;
    }

    SoundResources sounds_;
    std::unique_ptr<EventRecorder> recorder_;
};

TEST_F(PlayerTest, FirstStartDefaults) {
    EXPECT_EQ(Player::getCoins(), 10000);
    EXPECT_EQ(Player::getRelives(), 0);
    EXPECT_EQ(Player::getHints(), 0);
    EXPECT_EQ(Player::getUndos(), 0);
    EXPECT_EQ(Player::getLevel(), 1);
    EXPECT_EQ(Player::getLastChoiceLevel(), 1);
    for (int level = 1; level <= 10; ++level) EXPECT_TRUE(Player::isFirst(level)) << level;
    EXPECT_FALSE(Player::isRate("1.0"));
    EXPECT_FALSE(Player::isRate(""));
    EXPECT_FALSE(Player::isShare("1.0"));
    EXPECT_FALSE(Player::isShareToday());
    EXPECT_TRUE(Player::getRecordGame().empty());
    // Starting from 99 shows that getPlayInfo writes both outputs even for a level with no stored
    // counts.
    std::uint32_t played = 99, wins = 99;
    Player::getPlayInfo(1, played, wins);
    EXPECT_EQ(played, 0u);
    EXPECT_EQ(wins, 0u);
    // Reading defaults is not a change, so none of the getters above may announce one.
    EXPECT_TRUE(heard().empty());
}

// One counter as a row of the parameterized tests. GoogleTest finds PrintTo by argument-dependent
// lookup and prints the name instead of the raw bytes.
struct CounterCase {
    const char* name;
    bool (*change)(int);
    int (*get)();
    const char* event;
    // The value read while nothing is stored; the tests work out their deltas from it.
    int start;
    bool isCoins;
    friend void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }
};

const CounterCase kCounters[] = {
    {"coins", &Player::changeCoins, &Player::getCoins, "CoinChanged", 10000, true},
    {"hints", &Player::changeHints, &Player::getHints, "HintChanged", 0, false},
    {"undos", &Player::changeUndos, &Player::getUndos, "UndoChanged", 0, false},
    {"relives", &Player::changeRelives, &Player::getRelives, "ReliveChanged", 0, false},
};

class Counter : public PlayerTest, public testing::WithParamInterface<CounterCase> {};

// For coins the value goes 10000, 10003, 0, then -1 is refused, 0 is accepted and INT_MIN is
// refused. A refusal must leave value, events and sounds as they were.
TEST_P(Counter, ChangesDownToZeroAndRefusesBelow) {
    const CounterCase& c = GetParam();
    struct Step {
        int delta;
        bool accepted;
    };
    // From the default: up by 3, down to exactly zero, one more down is refused, zero is a
    // change that rewrites and announces.
    const Step steps[] = {{3, true}, {-(c.start + 3), true}, {-1, false}, {0, true}, {INT_MIN, false}};
    int expected = c.start;
    for (const Step& step : steps) {
        const std::size_t eventsBefore = heard().size();
        const unsigned int effectBefore = lastEffectId();
        ASSERT_EQ(c.change(step.delta), step.accepted) << c.name << " by " << step.delta;
        if (step.accepted) expected += step.delta;
        EXPECT_EQ(c.get(), expected);
        // Fatal, because heard().back() below needs at least one event in the list.
        ASSERT_EQ(heard().size(), eventsBefore + (step.accepted ? 1 : 0)) << c.name << " by " << step.delta;
        if (step.accepted) {
            const HeardEvent& e = heard().back();
            EXPECT_EQ(e.name, c.event);
            // Listeners run after the value is stored, in memory and on disk.
            EXPECT_EQ(e.getterValue, expected);
            EXPECT_EQ(e.onDisk, std::to_string(expected));
        }
        const bool sound = c.isCoins && step.accepted;
        // Ids are compared because names can repeat: for coins the steps -10003 and 0 both play
        // "coin_out".
        EXPECT_EQ(lastEffectId() != effectBefore, sound) << c.name << " by " << step.delta;
        if (sound) {
            EXPECT_EQ(lastEffect(), step.delta > 0 ? "coin_in" : "coin_out");
        }
    }
    // The steps end at zero. For coins this also shows that a stored 0 is kept apart from a
    // missing entry, which would read as 10000.
    restart();
    EXPECT_EQ(c.get(), expected);
}

TEST_P(Counter, RefusesAResultBeyondTheIntRange) {
    const CounterCase& c = GetParam();
    // Lands exactly on the limit: for coins 10000 + (INT_MAX - 10000). One more would overflow an
    // int, so the change below has to be refused without an event.
    ASSERT_TRUE(c.change(INT_MAX - c.start));
    EXPECT_EQ(c.get(), INT_MAX);
    const std::size_t events = heard().size();
    EXPECT_FALSE(c.change(1));
    EXPECT_EQ(c.get(), INT_MAX);
    EXPECT_EQ(heard().size(), events);
}

TEST_P(Counter, FailedWriteIsARefusalThatChangesNothing) {
    const CounterCase& c = GetParam();
    ASSERT_TRUE(c.change(7));
    const std::size_t events = heard().size();
    const unsigned int effect = lastEffectId();
    {
        // No file of this process may grow beyond a few bytes: neither the settings nor the
        // group file can be replaced.
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit
        // fails with an error instead.
        auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = old;
        // Only the soft limit is lowered; with the hard limit unchanged, the process may raise it
        // back to the old value.
        tiny.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        // A fatal assertion here would leave the test before the limit and the signal handler are
        // restored, and later tests would run under the 16-byte limit.
        EXPECT_FALSE(c.change(5));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, handler);
    }
    EXPECT_EQ(c.get(), c.start + 7);
    EXPECT_EQ(heard().size(), events);
    EXPECT_EQ(lastEffectId(), effect);
    // Memory alone could hide a half-made change, so the value is read again after a restart:
    // 10007 for coins, not 10012.
    restart();
    EXPECT_EQ(c.get(), c.start + 7);
}

INSTANTIATE_TEST_SUITE_P(Player, Counter, testing::ValuesIn(kCounters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, CoinSoundFollowsTheSignOfTheChange) {
    // Zero counts with the decreases: only a delta above zero plays "coin_in". The three changes
    // add up to nothing, hence 10000 at the end.
    const std::pair<int, const char*> cases[] = {{5, "coin_in"}, {-5, "coin_out"}, {0, "coin_out"}};
    for (const auto& [delta, sound] : cases) {
        ASSERT_TRUE(Player::changeCoins(delta));
        EXPECT_EQ(lastEffect(), sound) << delta;
    }
    EXPECT_EQ(Player::getCoins(), 10000);
}

TEST_F(PlayerTest, ForgedCounterTextsReadAsTheirDefaultsOrTheirLeadingNumber) {
    // Negative numbers, numbers too large for an int and texts with no leading digits fall back to
    // 10000. "12abc" keeps its 12, and "0" is a valid count, not a missing one.
    const std::pair<const char*, int> cases[] = {
        {"abc", 10000}, {"-5", 10000}, {"99999999999", 10000}, {"12abc", 12}, {"0", 0}, {"", 10000},
    };
    for (const auto& [text, coins] : cases) {
        ASSERT_TRUE(store().setStringForKey(store::kGroupBase, store::kCoins, text));
        EXPECT_EQ(Player::getCoins(), coins) << text;
    }
    // Unlike coins, the level has no valid zero: it reads as 1.
    ASSERT_TRUE(store().setStringForKey(store::kGroupBase, store::kUnlockedLevel, "0"));
    EXPECT_EQ(Player::getLevel(), 1);
    // An entry of the wrong type, here a list instead of a text, reads as the default too.
    ASSERT_TRUE(store().setValueForKey(store::kGroupBase, store::kHints, plat::Value(plat::ValueVector{})));
    EXPECT_EQ(Player::getHints(), 0);
}

TEST_F(PlayerTest, LastChosenLevelLivesInTheGameGroup) {
    Player::setLastChoiceLevel(4);
    EXPECT_EQ(Player::getLastChoiceLevel(), 4);
    EXPECT_EQ(store().stringForKey(store::kGroupGame, store::kLastChoiceLevel), "4");
    restart();
    EXPECT_EQ(Player::getLastChoiceLevel(), 4);
}

TEST_F(PlayerTest, FirstMoveFlagIsFalseOnlyForExactlyZero) {
    // The stored text is compared, not its number: "00" still means first.
    const std::pair<const char*, bool> cases[] = {{"0", false}, {"1", true}, {"00", true}, {"x", true}};
    for (const auto& [text, first] : cases) {
        ASSERT_TRUE(store().setStringForKey(store::kGroupBase, store::entryKeyForLevel(store::kFirstMovePrefix, 2), text));
        EXPECT_EQ(Player::isFirst(2), first) << text;
        // Level 3 has no entry of its own, so this shows that the flag of level 2 does not spill
        // over.
        EXPECT_TRUE(Player::isFirst(3));
    }
}

struct VersionFlag {
    const char* name;
    bool (*set)(const std::string&);
    bool (*is)(const std::string&);
};

TEST_F(PlayerTest, VersionFlagsRefuseEmptyAndMatchExactly) {
    const VersionFlag flags[] = {{"rate", &Player::setRateVersion, &Player::isRate},
                                 {"share", &Player::setShareVersion, &Player::isShare}};
    for (const auto& f : flags) {
        EXPECT_FALSE(f.set("")) << f.name;
        EXPECT_FALSE(f.is("")) << f.name;
        EXPECT_TRUE(f.set("1.2")) << f.name;
        EXPECT_TRUE(f.is("1.2")) << f.name;
        // The whole text has to match; a stored "1.2" does not cover "1.2.0".
        EXPECT_FALSE(f.is("1.2.0")) << f.name;
        EXPECT_FALSE(f.is("")) << f.name;
        // A refused set must leave the earlier version in place, as the next line checks.
        EXPECT_FALSE(f.set("")) << f.name;
        EXPECT_TRUE(f.is("1.2")) << f.name;
    }
    restart();
    EXPECT_TRUE(Player::isRate("1.2"));
    EXPECT_TRUE(Player::isShare("1.2"));
}

TEST_F(PlayerTest, ForgedShareTimesAnswerWithoutOverflow) {
    // Subtracting the smallest 64-bit value from the current time would overflow, yet the answer
    // must be false. A time far in the future counts as today.
    const std::pair<const char*, bool> cases[] = {
        {"-9223372036854775808", false}, {"9223372036854775807", true}, {"yesterday", false}};
    for (const auto& [text, today] : cases) {
        ASSERT_TRUE(store().setStringForKey(store::kGroupBase, store::kShareTime, text));
        EXPECT_EQ(Player::isShareToday(), today) << text;
    }
}

TEST_F(PlayerTest, ShareCountsForARollingDay) {
    // The bound is 24 * 60 * 60 = 86400 seconds and is itself outside: 86399 seconds ago still
    // counts, whatever the calendar date.
    const std::pair<long, bool> cases[] = {{0, true}, {86399, true}, {86400, false}, {200000, false}};
    for (const auto& [ago, today] : cases) {
        // Repeat when the clock ticked between storing and asking.
        for (;;) {
            const std::time_t now = std::time(nullptr);
            Player::setShareTime(now - ago);
            const bool answer = Player::isShareToday();
            // If the second changed, a share stored as 86399 seconds old may have been judged at
            // 86400. That answer is dropped before it is checked, and the round starts again.
            if (std::time(nullptr) != now) continue;
            EXPECT_EQ(answer, today) << ago << " seconds ago";
            break;
        }
    }
}

}  // namespace
