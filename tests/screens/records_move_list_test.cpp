// The moves on screen, as a player meets them in the replay: the move list of a game played by
// taps says what the notation module says of the same moves, in the language's notation or the
// one the preference picks; the counter, First, Last, a tap on a move, Flip, the keys and the
// mouse wheel move through the game; the file numbers stand on the board's edges, turned with
// the board.
#include "tests/screens/records_support.h"

#include <algorithm>
#include <memory>

#include "Classes/engine/position.h"
#include "Classes/notation/MoveNotation.h"
#include "Classes/scenes/MoveListView.h"
#include "platform/base/UserDefault.h"

using namespace records_test;
using plat::KeyCode;

namespace {

constexpr int kNext = 2;

std::string text(plat::Node* node) {
    auto* label = dynamic_cast<plat::Label*>(node);
    return label ? label->getString() : "<none>";
}

// Goes from the history list to the replay of row 0, the newest game, by tapping its replay button
// (the `true`; `false` would pick the delete button). Each step runs only if the one before
// worked, and any failure gives null, so callers assert on the result.
ReplayScene* openReplay(ScreenDriver& d) {
    HistoryScene* history = openHistory(d);
    if (!history || !tapRowButton(d, history, 0, true) || !d.waitForScene<ReplayScene>()) return nullptr;
    d.step(2);
    return d.scene<ReplayScene>();
}

// Taps a move of the list as a player would: first the wheel brings it into view.
bool tapMove(ScreenDriver& d, MoveListView* list, size_t ply) {
    plat::Node* label = list->moveLabel(ply);
    plat::ScrollView* scroll = list->getScrollView();
    if (!label) return false;
    // The label counts as in view once its centre is no longer clipped. Forty turns bound the
    // search: if the label never appears, the loop ends and the tap below decides the result.
    for (int turn = 0; turn < 40 && scroll->clipsOut(ScreenDriver::centerOf(label)); ++turn) {
        // y grows upwards, so a positive difference means that the label is above the middle of
        // the view; a wheel turn of 1 goes back towards the first moves, -1 on towards the last.
        const float below = ScreenDriver::centerOf(label).y - ScreenDriver::centerOf(scroll).y;
        d.wheel(ScreenDriver::centerOf(scroll), below > 0 ? 1 : -1);
    }
    return d.tap(label);
}

// False when a step still moves after two seconds. Tests call this before the next tap because
// taps are ignored during the animation.
bool idle(ScreenDriver& d, ReplayScene* replay) {
    return d.waitUntil([&] { return !replay->isAnimating(); }, 2);
}

}  // namespace

TEST(MoveListTest, AGamePlayedByTapsIsListedAsTheNotationWritesIt) {
    struct Case {
        const char* language;
        const char* preference;  // "" for none
        Notation expected;
        const char* mate;
        const char* capture;
        const char* end;
        const char* counter;
    } cases[] = {
        {"en", "", Notation::Wxf, "#", "x", "Red wins: checkmate", "Move 0 of 13"},
        {"zh", "", Notation::Chinese, "杀", "吃", "红方胜：将死", "第0步，共13步"},
        {"en", "iccs", Notation::Iccs, "#", "x", "Red wins: checkmate", "Move 0 of 13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.preference);
        DriverOptions options;
        options.language = c.language;
        ScreenDriver d(options);
        if (*c.preference) plat::UserDefault::getInstance()->setStringForKey("Notation", c.preference);
        ASSERT_TRUE(playTwoPlayerGame(d, kMateCells, nullptr));
        ReplayScene* replay = openReplay(d);
        ASSERT_NE(replay, nullptr);
        MoveListView* list = replay->getMoveList();
        ASSERT_NE(list, nullptr);
        const std::vector<std::string> expected = notationTexts(kMateCells, c.expected);
        // An ASSERT, because the loop indexes the shown moves by the expected count and would read
        // past the end of a shorter list.
        ASSERT_EQ(list->getMoves().size(), expected.size());
        for (size_t ply = 0; ply < expected.size(); ++ply) {
            SCOPED_TRACE(ply);
            const ShownMove& m = list->getMoves()[ply];
            std::string want = expected[ply];
            // One mark at most, the strongest: the last move gets the mate mark even if it also
            // checks or takes, and a check hides a capture. Of 13 moves, ply 12 meets 12 + 1 == 13
            // and gets "#" in English.
            if (ply + 1 == expected.size()) want += std::string(" ") + c.mate;
            else if (m.check()) want += std::string(" ") + (std::string(c.language) == "zh" ? "将" : "+");
            else if (m.capture) want += std::string(" ") + c.capture;
            EXPECT_EQ(text(list->moveLabel(ply)), want);
        }
        // This game takes pieces on the way, so the capture mark is seen above.
        EXPECT_TRUE(std::any_of(list->getMoves().begin(), list->getMoves().end(),
                                [](const ShownMove& m) { return m.capture && !m.check(); }));
        EXPECT_EQ(text(list->endLabel()), c.end);
        EXPECT_EQ(text(d.findByName("moveCounter")), c.counter);
        EXPECT_FALSE(list->highlight()->isVisible());

        ASSERT_TRUE(d.tap(replay->getButton(kNext)));
        ASSERT_TRUE(idle(d, replay));
        EXPECT_TRUE(list->highlight()->isVisible());
        // getCurrent counts the moves played while moveLabel takes an index from 0, so after one
        // step 1 belongs with label 0.
        EXPECT_EQ(list->getCurrent(), 1u);
        // The highlight lies under the first move's text.
        EXPECT_TRUE(list->highlight()->getBoundingBox().containsPoint(list->moveLabel(0)->getPosition()));
    }
}

TEST(MoveListTest, JumpFirstLastAndFlipByTaps) {
    ScreenDriver d;
    ASSERT_TRUE(playTwoPlayerGame(d, kMateCells, nullptr));
    ReplayScene* replay = openReplay(d);
    ASSERT_NE(replay, nullptr);
    const size_t plies = kMateCells.size() / 2;
    MoveListView* list = replay->getMoveList();
    EXPECT_FALSE(replay->getFirstButton()->isEnabled());
    EXPECT_TRUE(replay->getLastButton()->isEnabled());

    // The steps run in order on one scene, each from where the last one ended: 0, 5, 2, 13, 0, 13
    // moves. So jumps go both ways, and First and Last are tapped only where they are enabled.
    struct Step {
        const char* what;
        std::function<bool()> tap;
        size_t plies;
    } steps[] = {
        {"tap the fifth move", [&] { return tapMove(d, list, 4); }, 5},
        {"tap the second move", [&] { return tapMove(d, list, 1); }, 2},
        {"Last", [&] { return d.tap(replay->getLastButton()); }, plies},
        {"First", [&] { return d.tap(replay->getFirstButton()); }, 0},
        {"tap the last move", [&] { return tapMove(d, list, plies - 1); }, plies},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(idle(d, replay));
        ASSERT_TRUE(s.tap());
        // Two frames are enough: a jump sets the position at once, without the animation a single
        // step has.
        d.step(2);
        // The move stack, the board, the list and the counter must all agree on the position; a
        // jump that updated only some of them fails here.
        EXPECT_EQ(replay->getMoves().size(), s.plies);
        EXPECT_EQ(boardLetters(replay->getBoardView()), lettersAfter(kMateCells, s.plies));
        EXPECT_EQ(list->getCurrent(), s.plies);
        EXPECT_EQ(text(d.findByName("moveCounter")), "Move " + std::to_string(s.plies) + " of 13");
        EXPECT_EQ(replay->getFirstButton()->isEnabled(), s.plies > 0);
        EXPECT_EQ(replay->getLastButton()->isEnabled(), s.plies < plies);
        EXPECT_EQ(replay->getButton(kNext)->isEnabled(), s.plies < plies);
        EXPECT_EQ(replay->getBoardView()->getCurrentMark()->isVisible(), s.plies > 0);
    }
    // Stepping on after a jump goes on from there, with the step's animation.
    ASSERT_TRUE(tapMove(d, list, 2));
    ASSERT_TRUE(d.tap(replay->getButton(kNext)));
    EXPECT_TRUE(replay->isAnimating());
    ASSERT_TRUE(idle(d, replay));
    EXPECT_EQ(boardLetters(replay->getBoardView()), lettersAfter(kMateCells, 4));
    EXPECT_EQ(list->getCurrent(), 4u);

    // Flip turns the board and its file numbers, and back.
    BoardView* board = replay->getBoardView();
    const float middle = board->convertToWorldSpace({0, board->getContentSize().height / 2}).y;
    for (bool turned : {true, false}) {
        ASSERT_TRUE(d.tap(replay->getFlipButton()));
        EXPECT_EQ(board->isTurned(), turned);
        const plat::Vec2 redOne = board->convertToWorldSpace(board->fileLabel(0, 1)->getPosition());
        EXPECT_EQ(redOne.y > middle, turned);
        // Red's file 1 stands on the column of Red's rook at its right (cell 89).
        EXPECT_NEAR(redOne.x, cellPoint(board, 89).x, 0.5f);
    }
    EXPECT_EQ(Player::getRecordGame().size(), 1u);
}

TEST(MoveListTest, KeysStepJumpAndFlip) {
    ScreenDriver d;
    ASSERT_TRUE(playTwoPlayerGame(d, kMateCells, nullptr));
    ReplayScene* replay = openReplay(d);
    ASSERT_NE(replay, nullptr);
    const size_t plies = kMateCells.size() / 2;
    // `from` is the number of moves played before the key, `to` the number after it, and `turns`
    // says whether the key flips the board. Right at the end and Left at the start must change
    // nothing.
    struct Case {
        KeyCode key;
        size_t from, to;
        bool turns;
    } cases[] = {
        {KeyCode::KEY_RIGHT_ARROW, 0, 1, false}, {KeyCode::KEY_RIGHT_ARROW, plies, plies, false},
        {KeyCode::KEY_LEFT_ARROW, 3, 2, false},  {KeyCode::KEY_LEFT_ARROW, 0, 0, false},
        {KeyCode::KEY_HOME, 5, 0, false},        {KeyCode::KEY_END, 2, plies, false},
        {KeyCode::KEY_F, 4, 4, true},            {KeyCode::KEY_F, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        SCOPED_TRACE(c.from);
        ASSERT_TRUE(idle(d, replay));
        // No label stands for zero moves, so First goes there; otherwise label from - 1 is tapped,
        // for 3 the label 2. On the first round First is disabled already, so the size checked
        // next, not the tap, proves the starting point.
        ASSERT_TRUE(c.from == 0 ? d.tap(replay->getFirstButton()) : tapMove(d, replay->getMoveList(), c.from - 1));
        ASSERT_EQ(replay->getMoves().size(), c.from);
        const bool turned = replay->getBoardView()->isTurned();
        d.key(c.key);
        ASSERT_TRUE(idle(d, replay));
        EXPECT_EQ(replay->getMoves().size(), c.to);
        EXPECT_EQ(boardLetters(replay->getBoardView()), lettersAfter(kMateCells, c.to));
        // `!=` flips the expected side only when the key turns the board: the first F finds false
        // and must give true, the second finds true and must give false.
        EXPECT_EQ(replay->getBoardView()->isTurned(), turned != c.turns);
    }
}

TEST(MoveListTest, TheWheelScrollsTheListUnderThePointerOnly) {
    ScreenDriver d;
    ASSERT_TRUE(playTwoPlayerGame(d, perpetualCells(), nullptr));
    ReplayScene* replay = openReplay(d);
    ASSERT_NE(replay, nullptr);
    plat::ScrollView* scroll = replay->getMoveList()->getScrollView();
    // At the start the list shows its first rows: the top of the content.
    const float top = scroll->minContainerOffset().y;
    ASSERT_LT(top, 0) << "the game's list must be longer than the view";
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y, top);
    const plat::Vec2 inside = ScreenDriver::centerOf(scroll);

    d.wheel(inside, -1);  // towards the user: further down the list
    // One notch moves the list by 60, but not past 0, where the last rows show: from -200 to -140,
    // from -40 to 0.
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y, std::min(0.0f, top + 60));
    d.wheel(ScreenDriver::centerOf(replay->getBoardView()), 5);  // over the board: nothing
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y, std::min(0.0f, top + 60));
    d.wheel(inside, -100);  // to the end, no further
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y, 0);
    d.wheel(inside, 100);  // back to the top, no further
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y, top);
    // Last shows the latest moves and the end.
    ASSERT_TRUE(d.tap(replay->getLastButton()));
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y, 0);
}

TEST(MoveListTest, FileNumbersStandOnTheEdgesOfTheGameBoard) {
    ScreenDriver d;
    GameScene* game = startTwoPlayerGame(d);
    ASSERT_NE(game, nullptr);
    BoardView* board = game->getBoard();
    const char* const red[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    const float middle = board->convertToWorldSpace({0, board->getContentSize().height / 2}).y;
    for (int file = 1; file <= 9; ++file) {
        SCOPED_TRACE(file);
        plat::Node* r = board->fileLabel(0, file);
        plat::Node* b = board->fileLabel(1, file);
        ASSERT_NE(r, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(text(r), red[file - 1]);
        EXPECT_EQ(text(b), std::to_string(file));
        const plat::Vec2 rp = board->convertToWorldSpace(r->getPosition());
        const plat::Vec2 bp = board->convertToWorldSpace(b->getPosition());
        // Red counts from its right (column 8 is its file 1), Black from its right (column 0).
        EXPECT_NEAR(rp.x, cellPoint(board, 90 - file).x, 0.5f);
        // Cells run along rows of nine from Black's back row, so file 3 is cell 87 for Red (row 9,
        // column 6) and cell 2 for Black.
        EXPECT_NEAR(bp.x, cellPoint(board, file - 1).x, 0.5f);
        EXPECT_LT(rp.y, cellPoint(board, 81).y);
        EXPECT_GT(bp.y, cellPoint(board, 0).y);
        EXPECT_LT(rp.y, middle);
    }
    // Files run from 1 to 9 and sides are 0 and 1; for a file or side outside these the answer is
    // null.
    EXPECT_EQ(board->fileLabel(0, 0), nullptr);
    EXPECT_EQ(board->fileLabel(2, 1), nullptr);
}

TEST(MoveListTest, TheWheelScrollsTheHelpShownOverTheReplay) {
    ScreenDriver d;
    ASSERT_TRUE(playTwoPlayerGame(d, perpetualCells(), nullptr));
    ReplayScene* replay = openReplay(d);
    ASSERT_NE(replay, nullptr);
    plat::ScrollView* list = replay->getMoveList()->getScrollView();
    auto help = HelpLayer::create();
    ASSERT_NE(help, nullptr);
    d.runningScene()->addChild(help, 100);
    d.advance(0.3f);
    // The search starts at the help layer; from the scene's root it could find the move list's
    // scroll view instead.
    auto* pages = d.find<plat::ScrollView>({}, help.get());
    ASSERT_NE(pages, nullptr);
    const plat::Vec2 listBefore = list->getContentOffset(), pagesBefore = pages->getContentOffset();
    d.wheel(ScreenDriver::centerOf(pages), -2);
    EXPECT_EQ(list->getContentOffset(), listBefore);
    // Two notches of 60 each, so the help text must have at least 120 left to scroll below its
    // first view.
    EXPECT_FLOAT_EQ(pages->getContentOffset().y, pagesBefore.y + 120);
    d.wheel(ScreenDriver::centerOf(pages), 100);
    EXPECT_FLOAT_EQ(pages->getContentOffset().y, pages->minContainerOffset().y);
}
