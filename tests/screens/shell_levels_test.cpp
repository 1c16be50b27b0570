// The level list through taps and drags: locks, the locked-level toast, drags that start
// nothing, the continue prompt, and the scroll to the last chosen level.
#include <gtest/gtest.h>

#include "Classes/data/Player.h"
#include "Classes/popups/ContinueLayer.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/LevelScene.h"
#include "Classes/scenes/MenuScene.h"
#include "platform/scene/Director.h"
#include "tests/screens/driver/ScreenDriver.h"

using namespace plat;

namespace {

// Goes from the menu to the level list and returns it, or null when the menu is not the current
// scene, the tap fails or the list has not arrived within a second. Callers assert on the result
// before touching rows.
LevelScene* openLevels(ScreenDriver& d) {
    MenuScene* menu = d.scene<MenuScene>();
    if (!menu || !d.tap(menu->getStartButton(MenuScene::kTagVSAI)) || !d.waitForScene<LevelScene>(1)) return nullptr;
    return d.scene<LevelScene>();
}

// Finds a row's button by its shared name and by its tag, which is the level counted from 1. The
// result is null when no such node is in the tree, which the tests use to tell whether a row has
// been scrolled into view.
Node* rowButton(ScreenDriver& d, int level) {
    return d.find<Node>([level](Node* n) { return n->getName() == LevelScene::kRowButtonName && n->getTag() == level; });
}

// True when the row exists and carries a lock. A row that is not in the tree gives false as well,
// so a caller that needs the difference checks rowButton first.
bool rowLocked(ScreenDriver& d, int level) {
    Node* row = rowButton(d, level);
    return row && row->getChildByName(LevelScene::kLockName) != nullptr;
}

// Unlocks every level up to `highest` as won games do.
void unlockUpTo(int highest) {
    // Stops one short of `highest`, because winning a level opens the next: 3 records wins of
    // levels 1 and 2, and 1 records nothing, which is the state of a new player.
    for (int level = 1; level < highest; ++level) Player::savePlayInfo(level, true, false);
}

Vec2 cellPoint(GameScene* game, int cell) {
    // Cell positions are local to the board layer while taps take world points, hence the
    // conversion.
    return game->getBoard()->getBoardLayer()->convertToWorldSpace(BoardView::cellPosition(cell));
}

// Red's cannon to the centre (h2e2), by two taps, once the start effect and the first-time help
// are over.
bool playCentralCannon(ScreenDriver& d) {
    auto* game = d.scene<GameScene>();
    // Taps made while the game is still stopped would not play a move, so the start has to be over
    // first.
    if (!game || !d.waitUntil([&] { return !game->isStopped(); }, 5)) return false;
    if (auto* help = d.find<HelpLayer>()) {
        d.tap(help->getCloseButton());
        if (!d.waitUntil([&] { return d.find<HelpLayer>() == nullptr; }, 2)) return false;
    }
    // Cells are numbered row by row, nine to a row from the top left. Row 7 is rank 2, file h is
    // column 7 and file e is column 4, so the move goes from 70 to 67.
    const int from = 7 * 9 + 7, to = 7 * 9 + 4;
    d.tap(cellPoint(game, from));
    d.tap(cellPoint(game, to));
    // Waits for the move to be recorded and its animation to end, so a caller may leave the game
    // straight away.
    return d.waitUntil([&] { return game->getMoves().size() == 1 && !game->isAnimating(); }, 3);
}

}  // namespace

TEST(ShellLevels, NewPlayerSeesLevelOneOpenAndTheRestLocked) {
    ScreenDriver d;
    LevelScene* levels = openLevels(d);
    ASSERT_NE(levels, nullptr);
    EXPECT_FALSE(rowLocked(d, 1));
    for (int level : levels->getTableView()->visibleIndices()) {
        // Indices of the table count from 0 and levels from 1, so index 0 is level 1, the open
        // one, and index 2 is checked as level 3.
        if (level == 0) continue;
        EXPECT_TRUE(rowLocked(d, level + 1)) << "level " << level + 1;
    }
    // Scroll down by dragging to see the last rows.
    TableView* table = levels->getTableView();
    const Vec2 middle = table->convertToWorldSpace(Vec2(table->getViewSize().width / 2, table->getViewSize().height / 2));
    // The content follows the finger, so dragging upwards (y grows upwards) brings the later rows
    // into view. Four drags of 500 points cover the list, and the wait after them lets the
    // scrolling settle.
    for (int i = 0; i < 4; ++i) d.drag(middle, middle + Vec2(0, 500), 10);
    d.advance(1);
    ASSERT_NE(rowButton(d, 10), nullptr) << "the drags reach the end of the list";
    EXPECT_TRUE(rowLocked(d, 10));
    EXPECT_NE(d.scene<LevelScene>(), nullptr) << "dragging started nothing";
}

TEST(ShellLevels, LockedLevelShowsItsMessageForFourSecondsAndStartsNothing) {
    for (const char* language : {"en", "zh"}) {
        DriverOptions o;
        o.language = language;
        ScreenDriver d(o);
        ASSERT_NE(openLevels(d), nullptr);
        ASSERT_TRUE(d.tap(rowButton(d, 3)));
        const std::string text = d.toastText();
        EXPECT_NE(text.find("3"), std::string::npos) << text;
        // A leftover placeholder would mean the level was never formatted into the translated
        // text, so both languages are checked for it.
        EXPECT_EQ(text.find("%d"), std::string::npos) << text;
        EXPECT_EQ(Player::getLastChoiceLevel(), 1) << "a locked level is not chosen";
        d.advance(3.9f);
        EXPECT_FALSE(d.toastText().empty());
        d.advance(0.2f);
        EXPECT_TRUE(d.toastText().empty());
        EXPECT_NE(d.scene<LevelScene>(), nullptr);
    }
}

TEST(ShellLevels, DragThatScrollsNeverStartsALevel) {
    ScreenDriver d;
    // Opens all ten levels, so that a stray tap could start a game, and the next line makes the
    // list open at the top with row 1 in view.
    unlockUpTo(10);
    Player::setLastChoiceLevel(1);
    ASSERT_NE(openLevels(d), nullptr);
    Node* row = rowButton(d, 1);
    ASSERT_NE(row, nullptr);
    const Vec2 start = ScreenDriver::centerOf(row);
    // Up and back down: the finger lifts over the same button it pressed.
    d.press(start);
    d.step();
    // Moves 200 points up in steps of 20 and back to the start, with a frame after each move. The
    // release point equals the press point, so judging by the end positions alone would take this
    // for a tap.
    for (int i = 1; i <= 10; ++i) {
        d.moveTo(start + Vec2(0, 20.0f * i));
        d.step();
    }
    for (int i = 9; i >= 0; --i) {
        d.moveTo(start + Vec2(0, 20.0f * i));
        d.step();
    }
    d.release(start);
    d.advance(0.5f);
    EXPECT_NE(d.scene<LevelScene>(), nullptr);
    EXPECT_EQ(d.find<ContinueLayer>(), nullptr);
    EXPECT_FLOAT_EQ(row->getScale(), 1.0f) << "the pressed button scaled back";
}

TEST(ShellLevels, OpenLevelWithoutStoredGameStartsItAtOnce) {
    ScreenDriver d;
    // Level 3 is the highest open one here and has no game stored, so the tap should lead straight
    // to the board without a prompt.
    unlockUpTo(3);
    ASSERT_NE(openLevels(d), nullptr);
    ASSERT_TRUE(d.tap(rowButton(d, 3)));
    EXPECT_EQ(Player::getLastChoiceLevel(), 3);
    ASSERT_TRUE(d.waitForScene<GameScene>(1));
    EXPECT_EQ(d.scene<GameScene>()->getLevel(), 3);
}

TEST(ShellLevels, StoredGameOfTheLevelBringsTheContinuePrompt) {
    ScreenDriver d;
    ASSERT_NE(openLevels(d), nullptr);
    ASSERT_TRUE(d.tap(rowButton(d, 1)));
    ASSERT_TRUE(d.waitForScene<GameScene>(1));
    // A move is played so that the game left behind differs from a fresh one.
    ASSERT_TRUE(playCentralCannon(d));
    // Leaving the game stores it; the list then asks before starting level 1 again.
    ASSERT_TRUE(d.show(MenuScene::create()));
    ASSERT_NE(openLevels(d), nullptr);
    ASSERT_TRUE(d.tap(rowButton(d, 1)));
    d.step();
    EXPECT_NE(d.find<ContinueLayer>(), nullptr);
    EXPECT_NE(d.scene<LevelScene>(), nullptr) << "the prompt shows over the list";
}

TEST(ShellLevels, ListOpensAtTheLastChosenLevelWithinItsEnds) {
    struct Case {
        int unlocked;
        int last;
        int expectedLevel;  // whose centred offset (limited) the list shows
    } cases[] = {
        {1, 1, 1},
        {10, 10, 10},
        {10, 5, 5},
        {3, 10, 3},  // a stored level above the unlocked one counts as the unlocked one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unlocked " << c.unlocked << ", last " << c.last);
        ScreenDriver d;
        unlockUpTo(c.unlocked);
        Player::setLastChoiceLevel(c.last);
        LevelScene* levels = openLevels(d);
        ASSERT_NE(levels, nullptr);
        TableView* table = levels->getTableView();
        const float v = table->getViewSize().height;
        // Rows are stacked from the bottom, level 10 lowest, so the centre of level L lies (10 - L
        // + 0.5) row heights up. Moving that point to the middle of the view gives this offset:
        // for level 5 it is v / 2 - 5.5 rows. Near either end the clamp takes over.
        const float raw = LevelScene::kRowHeight * (c.expectedLevel - 10 - 0.5f) + v / 2;
        const float expected = std::clamp(raw, table->minContainerOffset().y, table->maxContainerOffset().y);
        EXPECT_FLOAT_EQ(table->getContentOffset().y, expected);
        if (c.last == 1) {
            EXPECT_FLOAT_EQ(table->getContentOffset().y, table->minContainerOffset().y) << "the top";
        }
        // Tests the expected level and not the stored one: in the last case 10 is stored but the
        // list opens at level 3, away from the bottom.
        if (c.expectedLevel == 10) {
            EXPECT_FLOAT_EQ(table->getContentOffset().y, 0) << "the bottom";
        }
        EXPECT_NE(rowButton(d, c.expectedLevel), nullptr) << "the row is in view";
    }
}

TEST(ShellLevels, BackButtonSlidesToANewMenu) {
    ScreenDriver d;
    ASSERT_NE(openLevels(d), nullptr);
    d.tap(d.findByName(LevelScene::kBackButtonName));
    // Must be read right after the tap, while the slide is running; the wait below lets it finish.
    EXPECT_TRUE(d.inTransition());
    EXPECT_TRUE(d.waitForScene<MenuScene>(1));
}
