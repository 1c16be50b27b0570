// The replay's automatic playback at the speed the player picks with taps: each tap on the speed
// button goes to the next pace (½×, 1×, 2×, 4×, then ½× again), Auto then plays a move at that
// pace, a change while it plays takes effect at once, and the choice is still there after the
// program starts again.
#include "tests/screens/records_support.h"

#include "platform/ui/Label.h"

using namespace records_test;

namespace {

ReplayScene* openReplay(ScreenDriver& d) {
    HistoryScene* history = openHistory(d);
    if (!history || !tapRowButton(d, history, 0, true) || !d.waitForScene<ReplayScene>()) return nullptr;
    d.step(2);
    return d.scene<ReplayScene>();
}

std::string speedText(ReplayScene* replay) {
    plat::Label* title = replay->getSpeedButton()->getTitleLabel();
    return title ? title->getString() : "<none>";
}

// Moves automatic playback makes in `seconds` from a fresh start at the first move.
size_t movesIn(ScreenDriver& d, ReplayScene* replay, float seconds) {
    d.tap(replay->getFirstButton());
    d.waitUntil([&] { return !replay->isAnimating(); }, 1);
    d.tap(replay->getButton(1));  // Auto
    d.advance(seconds);
    const size_t played = replay->getMoves().size();
    // Auto is stopped by a tap between two steps (taps are ignored while a step moves).
    d.waitUntil([&] { return !replay->isAnimating(); }, 1);
    if (replay->isAutoPlaying()) d.tap(replay->getButton(1));
    return played;
}

}  // namespace

TEST(ReplaySpeedTest, TheSpeedButtonSetsThePaceAndIsRemembered) {
    ScreenDriver d;
    Player::recordGame(makeRecord(1, 1, true, 1, 2, "0", 1000, kMateCells));
    ReplayScene* replay = openReplay(d);
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(speedText(replay), "1×") << "a move a second at first";

    struct Step {
        const char* label;
        size_t inFourSeconds;  // moves played in 4.1 s from the start
    } steps[] = {{"2×", 8}, {"4×", 13}, {"½×", 2}, {"1×", 4}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        ASSERT_TRUE(d.tap(replay->getSpeedButton()));
        EXPECT_EQ(speedText(replay), s.label);
        EXPECT_EQ(movesIn(d, replay, 4.1f), s.inFourSeconds);
    }

    // Faster while it plays: the next moves come at the new pace.
    d.tap(replay->getFirstButton());
    d.tap(replay->getButton(1));
    d.advance(2.1f);
    EXPECT_EQ(replay->getMoves().size(), 2u);
    ASSERT_TRUE(d.tap(replay->getSpeedButton()));  // 2×
    d.advance(2.1f);
    EXPECT_EQ(replay->getMoves().size(), 6u);
    ASSERT_TRUE(d.tap(replay->getSpeedButton()));  // 4×, remembered

    d.restart();
    replay = openReplay(d);
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(speedText(replay), "4×") << "the choice outlives the program";
    EXPECT_EQ(movesIn(d, replay, 2.1f), 8u);
}
