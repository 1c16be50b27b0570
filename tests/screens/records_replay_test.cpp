// The replay as a player meets it: a game played by taps earlier in the same test is replayed
// from the history list, stepped to its end, back to the start and to the end again, and played
// automatically; the final board is the saved game's and the last step shows the game's ending
// effect. Damaged records replay up to their last good move and leave the store alone.
#include "tests/screens/records_support.h"

#include "Classes/popups/ReplaySettingLayer.h"
#include "Classes/data/LocalLanguage.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteFrame.h"

using namespace records_test;
using plat::Value;
using plat::ValueVector;

namespace {

constexpr int kPrev = 0, kAuto = 1, kNext = 2;

// Waits out the running step first, because a tap during it is ignored and would be lost. False
// when the step has not ended after two seconds or when the tap itself fails.
bool tapButton(ScreenDriver& d, ReplayScene* replay, int tag) {
    if (!d.waitUntil([&] { return !replay->isAnimating(); }, 2)) return false;
    return d.tap(replay->getButton(tag));
}

// Taps Next (or Previous) n times, each after the last step's animation.
void stepTimes(ScreenDriver& d, ReplayScene* replay, int tag, size_t n) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's own
    // checks on the board must catch a run cut short. With n at 0 nothing is tapped.
    for (size_t i = 0; i < n; ++i) ASSERT_TRUE(tapButton(d, replay, tag));
    d.waitUntil([&] { return !replay->isAnimating(); }, 2);
}

bool hasEffect(ReplayScene* replay, const std::string& file) {
    return replay->getBoardView()->getEffectLayer()->getChildByName(file) != nullptr;
}

// Uses the history scene if it is on screen and otherwise opens it. Row 0 is the newest game.
// Gives null at the first step that fails, so callers assert before using the scene.
ReplayScene* replayRow(ScreenDriver& d, long row) {
    HistoryScene* history = d.scene<HistoryScene>();
    if (!history) history = openHistory(d);
    if (!history || !tapRowButton(d, history, row, true)) return nullptr;
    if (!d.waitForScene<ReplayScene>()) return nullptr;
    d.step(2);
    return d.scene<ReplayScene>();
}

// Whether the button's picture is the sprite frame that the localised key names.
bool buttonShows(ReplayScene* replay, int tag, const std::string& key) {
    auto* s = dynamic_cast<plat::Sprite*>(replay->getButton(tag)->getChildByTag(1));
    auto* frame = plat::FrameCache::getInstance()->getSpriteFrameByName(LocalLanguage::getInstance()->localizedString(key));
    // Frames are compared by pointer. The two null checks come first so that a button without a
    // picture, or a key without a frame, gives false.
    return s && frame && s->getSpriteFrame() == frame;
}

}  // namespace

TEST(ReplayTest, GamesPlayedByTapsReplayToTheSavedBoardBothWays) {
    struct Case {
        const char* name;
        std::vector<int> cells;
        const char* badge;
        const char* effect;
    } cases[] = {
        {"mate", kMateCells, "winBadgeRed", "kill.csb"},
        {"perpetual check", perpetualCells(), "winBadgeBlack", "long-r.csb"},
        {"draw", drawCells(), "drawBadge", "draw.csb"},
    };
    // One driver serves all three cases, so the games add up in the store; each new one is the
    // latest and therefore row 0, and at the end three are stored.
    ScreenDriver d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t plies = c.cells.size() / 2;
        std::string finalBoard;
        ASSERT_TRUE(playTwoPlayerGame(d, c.cells, &finalBoard));
        // The board reached by taps is first checked against the one worked out from the cells, so
        // that comparing the replay with finalBoard below means something.
        EXPECT_EQ(finalBoard, lettersAfter(c.cells, plies));

        HistoryScene* history = openHistory(d);
        ASSERT_NE(history, nullptr);
        plat::TableViewCell* row = history->getTableView()->cellAtIndex(0);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(labelText(row, "title"), "Two Players");
        EXPECT_NE(row->getChildByName(c.badge), nullptr);

        ReplayScene* replay = replayRow(d, 0);
        ASSERT_NE(replay, nullptr);
        ASSERT_EQ(replay->getRecordMoves().size(), plies);
        EXPECT_EQ(boardLetters(replay->getBoardView()), startLetters());
        EXPECT_FALSE(replay->getButton(kPrev)->isEnabled());

        // First move: Previous becomes available.
        stepTimes(d, replay, kNext, 1);
        EXPECT_TRUE(replay->getButton(kPrev)->isEnabled());
        EXPECT_EQ(boardLetters(replay->getBoardView()), lettersAfter(c.cells, 1));

        stepTimes(d, replay, kNext, plies - 1);
        EXPECT_EQ(replay->getMoves().size(), plies);
        EXPECT_EQ(boardLetters(replay->getBoardView()), finalBoard);
        EXPECT_TRUE(d.waitUntil([&] { return hasEffect(replay, c.effect); }, 1));
        EXPECT_FALSE(replay->getButton(kNext)->isEnabled());
        // Next at the end does nothing.
        d.tap(replay->getButton(kNext));
        EXPECT_EQ(replay->getMoves().size(), plies);

        // Back to the start: captured pieces come back, Previous turns off.
        stepTimes(d, replay, kPrev, plies);
        EXPECT_EQ(boardLetters(replay->getBoardView()), startLetters());
        EXPECT_FALSE(replay->getButton(kPrev)->isEnabled());
        EXPECT_TRUE(replay->getButton(kNext)->isEnabled());
        EXPECT_FALSE(replay->getBoardView()->getCurrentMark()->isVisible());

        // And to the end again: the same board.
        stepTimes(d, replay, kNext, plies);
        // The second run to the end starts from a board rebuilt by undoing: a captured piece put
        // back wrongly would show here.
        EXPECT_EQ(boardLetters(replay->getBoardView()), finalBoard);

        ASSERT_TRUE(d.tap(d.findByName("backBtn")));
        ASSERT_TRUE(d.waitForScene<HistoryScene>());
        ASSERT_TRUE(d.tap(d.findByName("backBtn")));
        ASSERT_TRUE(d.waitForScene<MenuScene>());
    }
    EXPECT_EQ(Player::getRecordGame().size(), 3u);
}

TEST(ReplayTest, AutomaticPlaybackOneMoveASecondThenItTurnsItselfOff) {
    ScreenDriver d;
    ASSERT_TRUE(playTwoPlayerGame(d, kMateCells, nullptr));
    ReplayScene* replay = replayRow(d, 0);
    ASSERT_NE(replay, nullptr);
    const size_t plies = kMateCells.size() / 2;
    EXPECT_TRUE(buttonShows(replay, kAuto, "Sprite_Auto"));

    ASSERT_TRUE(tapButton(d, replay, kAuto));
    EXPECT_TRUE(replay->isAutoPlaying());
    EXPECT_TRUE(buttonShows(replay, kAuto, "Sprite_Stop"));
    EXPECT_FALSE(replay->getButton(kPrev)->isEnabled());
    EXPECT_FALSE(replay->getButton(kNext)->isEnabled());
    // A move comes at the end of each second, not at the tap: at 0.9 s none, at 1.1 s one, at 3.1
    // s three, from the ticks at 1, 2 and 3.
    d.advance(0.9f);
    EXPECT_EQ(replay->getMoves().size(), 0u);
    d.advance(0.2f);
    EXPECT_EQ(replay->getMoves().size(), 1u);
    d.advance(2.0f);
    EXPECT_EQ(replay->getMoves().size(), 3u);

    // The pause popup stops the ticks until it closes.
    ASSERT_TRUE(d.tap(d.findByName("pauseBtn")));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<ReplaySettingLayer>() != nullptr; }, 2));
    d.advance(3.0f);
    EXPECT_EQ(replay->getMoves().size(), 3u);
    ReplaySettingLayer* popup = d.find<ReplaySettingLayer>();
    ASSERT_TRUE(d.tap(popup->getCloseButton()));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<ReplaySettingLayer>() == nullptr; }, 2));
    EXPECT_TRUE(d.waitUntil([&] { return replay->getMoves().size() == 4; }, 1.5f));

    // Nine moves are left, about nine seconds at this pace; the limit of 13 + 3 = 16 leaves room
    // and still ends the wait if playback does not stop.
    EXPECT_TRUE(d.waitUntil([&] { return !replay->isAutoPlaying(); }, plies + 3.0f));
    EXPECT_EQ(replay->getMoves().size(), plies);
    EXPECT_EQ(boardLetters(replay->getBoardView()), lettersAfter(kMateCells, plies));
    EXPECT_TRUE(buttonShows(replay, kAuto, "Sprite_Auto"));
    EXPECT_TRUE(replay->getButton(kPrev)->isEnabled());
    EXPECT_FALSE(replay->getButton(kNext)->isEnabled());
}

TEST(ReplayTest, StepsDuringTheMoveAnimationAreIgnored) {
    ScreenDriver d;
    Player::recordGame(makeRecord(1, 1, true, 1, 2, "0", 1000, kMateCells));
    ReplayScene* replay = replayRow(d, 0);
    ASSERT_NE(replay, nullptr);
    // Tapped directly: tapButton would wait for the animation that this test needs to be running.
    // The ASSERT makes sure that the two taps after it fall within the step.
    d.tap(replay->getButton(kNext));
    ASSERT_TRUE(replay->isAnimating());
    d.tap(replay->getButton(kNext));
    d.tap(replay->getButton(kPrev));
    d.waitUntil([&] { return !replay->isAnimating(); }, 1);
    EXPECT_EQ(replay->getMoves().size(), 1u);
    EXPECT_EQ(boardLetters(replay->getBoardView()), lettersAfter(kMateCells, 1));
}

TEST(ReplayTest, GamePlayedAsBlackShowsBlackAtTheBottomAndTheNames) {
    ScreenDriver d;
    // The `false` makes the player Black; then 75 and 3600 are Black's and Red's seconds, shown as
    // 01:15 and, from an hour on, with hours as 01:00:00.
    Player::recordGame(makeRecord(0, 2, false, 75, 3600, "0", 1000, kMateCells));
    ReplayScene* replay = replayRow(d, 0);
    ASSERT_NE(replay, nullptr);
    EXPECT_TRUE(replay->getBoardView()->isTurned());
    ASSERT_NE(d.findByName("BlackName"), nullptr);
    plat::Node* bar = d.findByName("BlackName")->getParent();
    EXPECT_EQ(labelText(bar, "BlackName"), "Player");
    EXPECT_EQ(labelText(bar, "RedName"), "AI");
    EXPECT_EQ(labelText(bar, "BlackClock"), "01:15");
    EXPECT_EQ(labelText(bar, "RedClock"), "01:00:00");
    // Black's king is drawn at the bottom: its cell lies below the middle of the screen.
    plat::Vec2 king = cellPoint(replay->getBoardView(), 4);
    // Cell 4 is the middle of Black's back row, where the king starts. y grows upwards, so a
    // smaller y is lower on the screen.
    EXPECT_LT(king.y, d.runningScene()->getContentSize().height / 2);
    stepTimes(d, replay, kNext, kMateCells.size() / 2);
    // boardLetters goes by cell, not by place on the screen, so the turned board gives the same
    // letters.
    EXPECT_EQ(boardLetters(replay->getBoardView()), lettersAfter(kMateCells, kMateCells.size() / 2));
}

TEST(ReplayTest, DamagedRecordsReplayUpToTheLastGoodMoveAndTouchNoRecord) {
    // Builds a good record and replaces one entry of its move list, which is value 1 of the record
    // after the header at 0. Entries count from 0, so damage at 5 leaves moves 0 to 4 playable:
    // the expected count equals `at`.
    auto withMove = [](size_t at, const Value& text, const std::vector<int>& cells = kMateCells) {
        Value r = makeRecord(0, 3, true, 1, 2, "0", 2000, cells);
        r.asValueVector()[1].asValueVector()[at] = text;
        return r;
    };
    // Here the moves stay whole and only the header is spoiled, so all 13 moves play and only the
    // names fall back to neutral ones.
    ValueVector badHeader = makeRecord(0, 3, true, 1, 2, "0", 2000, kMateCells).asValueVector();
    badHeader[0] = Value(std::string("####"));
    struct Case {
        const char* name;
        Value record;
        size_t playable;
        bool neutralNames;
        // The game whose first `playable` moves give the expected board; only the king in check
        // case names another. For the empty list the choice does not matter, as zero moves give
        // the start board.
        std::vector<int> cells = kMateCells;
    } cases[] = {
        {"a move against the piece's rule", withMove(5, Value(CommonUtils::encrypt("0,80"))), 5, false},
        // Black answers the rook's check with a rook move: the piece may move so, the rules refuse it.
        {"a move that leaves the king in check", withMove(5, Value(CommonUtils::encrypt("9,18")), perpetualCells()), 5,
         false, perpetualCells()},
        {"a move off the board", withMove(2, Value(CommonUtils::encrypt("64,95"))), 2, false},
        {"a move text without a comma", withMove(4, Value(CommonUtils::encrypt("6040"))), 4, false},
        {"a move text that does not decrypt", withMove(3, Value(std::string("plain"))), 3, false},
        {"a move that is not a text", withMove(1, Value(7)), 1, false},
        {"an empty move list", makeRecord(0, 3, true, 1, 2, "0", 2000, {}), 0, false},
        {"a header that does not decrypt", Value(badHeader), kMateCells.size() / 2, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenDriver d;
        // A good older game lies beside the damaged one, which is saved second and so is row 0.
        // The copy taken below shows whether either changes.
        Player::recordGame(makeRecord(1, 1, true, 1, 2, "2", 1000, drawCells()));
        Player::recordGame(c.record);
        const ValueVector before = Player::getRecordGame();
        ReplayScene* replay = replayRow(d, 0);
        ASSERT_NE(replay, nullptr);
        ASSERT_TRUE(replay->hasBoard());
        EXPECT_EQ(replay->getButton(kNext)->isEnabled(), c.playable > 0);
        plat::Node* bar = d.findByName("BlackName")->getParent();
        EXPECT_EQ(labelText(bar, "BlackName"), c.neutralNames ? "Black" : "AI");
        EXPECT_FALSE(replay->getBoardView()->isTurned());

        // Automatic playback stops by itself at the last good move.
        ASSERT_TRUE(tapButton(d, replay, kAuto));
        EXPECT_TRUE(d.waitUntil([&] { return !replay->isAutoPlaying() && !replay->isAnimating(); }, c.playable + 3.0f));
        EXPECT_EQ(replay->getMoves().size(), c.playable);
        EXPECT_EQ(boardLetters(replay->getBoardView()), lettersAfter(c.cells, c.playable));
        EXPECT_FALSE(replay->getButton(kNext)->isEnabled());
        d.tap(replay->getButton(kNext));
        d.advance(0.5f);
        EXPECT_EQ(replay->getMoves().size(), c.playable);

        // Every good move steps back to the start.
        stepTimes(d, replay, kPrev, c.playable);
        EXPECT_EQ(boardLetters(replay->getBoardView()), startLetters());
        EXPECT_TRUE(Player::getRecordGame() == before);

        ASSERT_TRUE(d.tap(d.findByName("backBtn")));
        ASSERT_TRUE(d.waitForScene<HistoryScene>());
        // Compared again after leaving, since closing the replay must not write either.
        EXPECT_TRUE(Player::getRecordGame() == before);
    }
}

TEST(ReplayTest, RecordWithoutEntriesShowsOnlyTheTopButtons) {
    ScreenDriver d;
    // The scene is made directly, because the history list gives a record that is not a header and
    // a move list no replay button to tap.
    ASSERT_TRUE(d.show(ReplayScene::create(ValueVector{})));
    ReplayScene* replay = d.scene<ReplayScene>();
    ASSERT_NE(replay, nullptr);
    EXPECT_FALSE(replay->hasBoard());
    EXPECT_EQ(replay->getBoardView(), nullptr);
    EXPECT_EQ(d.findByName("boardView"), nullptr);
    EXPECT_NE(d.findByName("pauseBtn"), nullptr);
    // Back leads to the history list even though this replay was not opened from it.
    ASSERT_TRUE(d.tap(d.findByName("backBtn")));
    EXPECT_TRUE(d.waitForScene<HistoryScene>());
}
