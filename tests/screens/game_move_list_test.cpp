// The moves in the game scene, as a player meets them: the strip under the prop buttons shows
// the latest moves of a two-player game played by taps in the notation module's words, a tap
// opens the whole list over the game (the clocks wait), it scrolls with the wheel, Escape
// closes it; Ctrl+Z takes a move back between two players and the lists follow.
#include "tests/screens/records_support.h"

#include "Classes/popups/MoveListLayer.h"
#include "Classes/scenes/MoveListView.h"
#include "platform/ui/ScrollView.h"

using namespace records_test;
using plat::KeyCode;

namespace {

std::string textOf(plat::Node* node) {
    auto* label = dynamic_cast<plat::Label*>(node);
    return label ? label->getString() : "<none>";
}

bool shows(plat::ScrollView* scroll, plat::Node* label) {
    return label && label->isVisibleInTree() && !scroll->clipsOut(ScreenDriver::centerOf(label));
}

// The first eight plies of the thirteen-ply mate: a capture (ply 6, the rook takes on the left
// edge) and no end.
const std::vector<int> kOpening(kMateCells.begin(), kMateCells.begin() + 16);

}  // namespace

TEST(GameMoveListTest, TheStripAndTheWholeListSayWhatTheNotationSays) {
    struct Case {
        const char* language;
        Notation notation;
        const char* capture;
        const char* check;
        const char* all;
    } cases[] = {
        {"en", Notation::Wxf, "x", "+", "All moves"},
        {"zh", Notation::Chinese, "吃", "将", "全部着法"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        DriverOptions options;
        options.language = c.language;
        ScreenDriver d(options);
        GameScene* game = startTwoPlayerGame(d);
        ASSERT_NE(game, nullptr);
        MoveListView* strip = game->getMoveStrip();
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->isVisibleInTree()) << "portrait: the strip shows";
        EXPECT_FALSE(game->getSideMoveList()->isVisibleInTree());
        EXPECT_EQ(textOf(game->getAllMovesButton()->getTitleLabel()), c.all);
        ASSERT_TRUE(playByTaps(d, kOpening));
        ASSERT_TRUE(d.waitUntil([&] { return !game->isAnimating(); }, 2));

        const std::vector<std::string> words = notationTexts(kOpening, c.notation);
        ASSERT_EQ(strip->getMoves().size(), words.size());
        std::vector<std::string> expected;
        for (size_t ply = 0; ply < words.size(); ++ply) {
            const ShownMove& m = strip->getMoves()[ply];
            expected.push_back(words[ply] + (m.check() ? std::string(" ") + c.check
                                             : m.capture ? std::string(" ") + c.capture
                                                         : std::string()));
        }
        ASSERT_TRUE(std::any_of(strip->getMoves().begin(), strip->getMoves().end(),
                                [](const ShownMove& m) { return m.capture; }));
        // The strip shows the latest row, Red's and Black's last moves, and no earlier one.
        plat::ScrollView* stripScroll = strip->getScrollView();
        for (size_t ply = 0; ply < words.size(); ++ply) {
            SCOPED_TRACE(ply);
            EXPECT_EQ(textOf(strip->moveLabel(ply)), expected[ply]);
            EXPECT_EQ(shows(stripScroll, strip->moveLabel(ply)), ply + 2 >= words.size());
        }
        // The wheel over the strip brings the earlier rows into view.
        d.wheel(ScreenDriver::centerOf(stripScroll), 1);
        EXPECT_TRUE(shows(stripScroll, strip->moveLabel(words.size() - 3)));

        // One tap opens the whole list; the game waits under it.
        ASSERT_TRUE(d.tap(game->getAllMovesButton()));
        d.advance(0.3f);
        auto* popup = d.find<MoveListLayer>();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(game->isPaused());
        const float redClock = game->getRedTime();
        d.advance(1);
        EXPECT_EQ(game->getRedTime(), redClock) << "the clocks wait while the list shows";
        MoveListView* whole = popup->getList();
        for (size_t ply = 0; ply < words.size(); ++ply) {
            SCOPED_TRACE(ply);
            EXPECT_EQ(textOf(whole->moveLabel(ply)), expected[ply]);
            EXPECT_TRUE(shows(whole->getScrollView(), whole->moveLabel(ply)));
        }
        EXPECT_EQ(whole->getCurrent(), words.size()) << "the latest move is highlighted";
        // Taps on the board do nothing under the popup.
        d.tap(cellPoint(game->getBoard(), kMateCells[16]));
        d.tap(cellPoint(game->getBoard(), kMateCells[17]));
        EXPECT_EQ(game->getMoves().size(), words.size());

        d.backKey();
        d.advance(0.3f);
        EXPECT_EQ(d.find<MoveListLayer>(), nullptr) << "Escape closes the list";
        EXPECT_FALSE(game->isPaused());
        // A tap on a move of the strip (the one the wheel brought into view) opens the list too.
        ASSERT_TRUE(shows(stripScroll, strip->moveLabel(words.size() - 3)));
        ASSERT_TRUE(d.tap(strip->moveLabel(words.size() - 3)));
        d.advance(0.3f);
        ASSERT_NE(d.find<MoveListLayer>(), nullptr);
        ASSERT_TRUE(d.tap(d.find<MoveListLayer>()->getCloseButton()));
        d.advance(0.3f);
        EXPECT_EQ(d.find<MoveListLayer>(), nullptr);
    }
}

TEST(GameMoveListTest, CtrlZTakesBackBetweenTwoPlayersAndTheListsFollow) {
    ScreenDriver d;
    GameScene* game = startTwoPlayerGame(d);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(playByTaps(d, kOpening));
    ASSERT_TRUE(d.waitUntil([&] { return !game->isAnimating(); }, 2));
    const size_t plies = kOpening.size() / 2;
    for (size_t left = plies; left-- > plies - 3;) {
        d.key(KeyCode::KEY_UNDO);
        EXPECT_EQ(game->getMoves().size(), left);
        EXPECT_EQ(game->getMoveStrip()->getMoves().size(), left);
        EXPECT_EQ(boardLetters(game->getBoard()), lettersAfter(kOpening, left));
    }
    // Under a popup the shortcut does nothing.
    ASSERT_TRUE(d.tap(game->getAllMovesButton()));
    d.advance(0.3f);
    d.key(KeyCode::KEY_UNDO);
    EXPECT_EQ(game->getMoves().size(), plies - 3);
}
