// The game scene through taps, as a player meets it: a two-player game to a mate, a game against
// the computer on its real worker thread, leaving and continuing, undo, refused moves, and
// snapshots that are damaged, foreign or illegal.
#include "tests/screens/game_support.h"

using namespace plat;
using namespace game_support;

using GamePlay = GameFixture;


// Plays the five moves of kMateLine by taps, then follows the ending through its stages: the mate
// effect, the result popup, the stored record, the view of the final board and the way back to the
// menu. The order matters, because isEnding() is checked before the popup comes up and isStopped()
// only after.
TEST_F(GamePlay, TwoPlayerGameToMateShowsGameOverAndRecordsTheGame) {
    ASSERT_TRUE(d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagVSPlayer)));
    waitForPlay();
    GameScene* g = game();
    ASSERT_EQ(g->getMode(), GameScene::kModeTwoPlayers);
    EXPECT_TRUE(d.hasText("Black"));
    EXPECT_TRUE(d.hasText("Red"));
    EXPECT_EQ(d.findByName("LevelButton"), nullptr) << "no level panel for two players";

    // Remembers how many effects have started so far, so that the later sound check looks only at
    // those started during the game.
    const size_t mark = AudioEngine::startedEffects().size();
    for (size_t i = 0; i < std::size(kMateLine); ++i) {
        SCOPED_TRACE(i);
        playTaps(kMateLine[i].first, kMateLine[i].second);
        EXPECT_EQ(g->getMoves().size(), i + 1);
        ASSERT_TRUE(d.waitUntil([&] { return !g->isAnimating(); }, 2));
        // The fifth move ends the game, so only the first four are followed by a wait for the game
        // to settle.
        if (i + 1 < std::size(kMateLine)) {
            ASSERT_TRUE(waitSettled(5));
        }
    }
    EXPECT_TRUE(g->isEnding());
    EXPECT_NE(d.findByName("kill.csb"), nullptr) << "the mate effect plays";
    // After red's mating move black would be next, and the cell at column 0, row 0 holds black's
    // own rook. A board that still took touches would raise it, so an empty selection proves that
    // the touch was refused.
    d.tap(cellPoint(g, {0, 0}));
    EXPECT_EQ(g->getBoard()->getSelected(), nullptr) << "the board takes no touch while the ending plays";
    EXPECT_TRUE(soundStartedSince(mark, "kill"));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 5));
    EXPECT_TRUE(g->isStopped());
    EXPECT_TRUE(d.hasText("Two Players"));
    EXPECT_EQ(d.findByName("PlayInfoBar"), nullptr);
    // The red win stamp (five moves: red gave mate) drops in beside red's picture.
    ASSERT_TRUE(d.waitUntil([&] { return d.findByName("Stamp")->isVisible(); }, 2));
    EXPECT_GT(d.findByName("Stamp")->getPositionX(), GameOverLayer::kPanelWidth / 2) << "red stands on the right";

    EXPECT_TRUE(snapshotOf(GameScene::kModeTwoPlayers, 1).isNull());
    ValueVector games = Player::getRecordGame();
    ASSERT_EQ(games.size(), 1u);
    // The decrypted header splits into eight fields. Field 5 holds the winner, with 0 for red, and
    // field 7 the end reason.
    std::vector<std::string> f = fields(decryptedHeader(games[0]));
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[7], "checkmate") << "the end reason";
    EXPECT_EQ(f[0], "1");
    EXPECT_EQ(f[1], "1");
    EXPECT_EQ(f[2], "1");
    EXPECT_EQ(f[5], "0") << "red won";
    const ValueVector& moves = games[0].asValueVector()[1].asValueVector();
    ASSERT_EQ(moves.size(), std::size(kMateLine));
    // Moves are stored as "from,to" with cell = row * 9 + column. The mating move goes from column
    // 6, row 3 (3 * 9 + 6 = 33) to column 6, row 0 (cell 6), which gives "33,6".
    EXPECT_EQ(CommonUtils::decrypt(moves[4].asString()), "33,6");
    // The counts start at 1, so the check for 0 passes only if getPlayInfo really writes the
    // number of games played.
    std::uint32_t played = 1, wins = 1;
    Player::getPlayInfo(1, played, wins);
    EXPECT_EQ(played, 0u) << "two-player games are not counted";

    // View shows the final board and returns to the result; Back goes to the menu and stores nothing.
    ASSERT_TRUE(d.tap(d.findByName("View", d.find<GameOverLayer>())));
    ASSERT_NE(d.find<ViewLayer>(), nullptr);
    EXPECT_FALSE(d.find<GameOverLayer>()->isVisible());
    ASSERT_TRUE(d.tap(d.find<ViewLayer>()->getCloseButton()));
    EXPECT_EQ(d.find<ViewLayer>(), nullptr);
    EXPECT_TRUE(d.find<GameOverLayer>()->isVisible());
    ASSERT_TRUE(d.tap(d.findByName("Back", d.find<GameOverLayer>())));
    ASSERT_TRUE(d.waitForScene<MenuScene>());
    EXPECT_TRUE(snapshotOf(GameScene::kModeTwoPlayers, 1).isNull());
    // With no stored game there is nothing to offer, and create() then gives null in place of a
    // popup.
    EXPECT_EQ(ContinueLayer::create(GameScene::kModeTwoPlayers, 1), nullptr);
}

// Three rounds against the computer at level 1, with the player as red. Each round adds two moves
// to the list: in round i = 1 it holds 3 after the player's move and 4 after the answer.
TEST_F(GamePlay, ComputerAtLevelOneAnswersEveryMove) {
    openLevel(1);
    waitForPlay();
    GameScene* g = game();
    ASSERT_EQ(g->getMode(), GameScene::kModeComputer);
    ASSERT_TRUE(g->isPlayerFirst());
    EXPECT_TRUE(d.hasText("Level 1"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(playAnyMove());
        EXPECT_EQ(g->getMoves().size(), static_cast<size_t>(2 * i + 1));
        // The thinking state has to be caught before the answer arrives, so this wait comes first
        // and the hint button is checked while the search is still running.
        ASSERT_TRUE(d.waitUntil([&] { return g->isThinking(); }, 3)) << "the computer starts thinking";
        EXPECT_FALSE(g->getPropButton(GameScene::kPropHint)->isEnabled()) << "no hint while it thinks";
        ASSERT_TRUE(waitSettled(30)) << "the computer answers";
        ASSERT_EQ(g->getMoves().size(), static_cast<size_t>(2 * i + 2));
        EXPECT_FALSE(g->isBlackTurn());
        EXPECT_TRUE(g->getPropButton(GameScene::kPropUndo)->isEnabled()) << "undo offered after the answer";
        EXPECT_TRUE(g->getBoard()->getCurrentMark()->isVisible());
    }
    EXPECT_GT(g->getRedTime(), 0);
    EXPECT_GT(g->getBlackTime(), 0) << "the computer's thinking counts for black";
}

// Builds up a state in which the undo count, both clocks and the board all differ from a fresh
// game, leaves through the pause popup, restarts the program and compares everything after
// continuing. The values are taken while the game is paused, so they cannot move between reading
// and leaving.
TEST_F(GamePlay, LeavingAndContinuingRestoresBoardClocksAndProps) {
    ASSERT_TRUE(Player::changeUndos(2));
    openLevel(1);
    waitForPlay();
    GameScene* g = game();
    // Looks the badge up again on each call, because the scene that owns it is replaced during the
    // test. The number is the text of the badge's first child.
    auto badgeText = [&] { return static_cast<Label*>(d.findByName("UndoBadge")->getChildren().front().get())->getString(); };
    EXPECT_EQ(badgeText(), "2");
    // Two rounds make four moves. The undo takes back the player's move and the computer's answer,
    // which leaves two, and the round played after it brings the list to four again.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(playAnyMove());
        ASSERT_TRUE(waitSettled(30));
    }
    ASSERT_EQ(g->getMoves().size(), 4u);
    ASSERT_TRUE(d.tap(d.findByName("UndoButton")));
    EXPECT_EQ(g->getMoves().size(), 2u) << "an undo against the computer takes back two moves";
    EXPECT_EQ(Player::getUndos(), 1);
    EXPECT_EQ(g->getUndosUsed(), 1);
    ASSERT_TRUE(playAnyMove());
    ASSERT_TRUE(waitSettled(30));
    // The computer has answered, so it is red's turn and these two seconds go to red's clock. That
    // gives the later comparison a value clearly above zero.
    d.advance(2);
    ASSERT_TRUE(d.tap(d.findByName("PauseButton")));
    ASSERT_TRUE(g->isPaused()) << "the clocks stop under the pause popup";
    // This has to be a copy and not a reference: the scene that holds the list is gone by the time
    // the continued game is compared with it.
    const std::vector<GameScene::PieceMove> moves = g->getMoves();
    std::string letters;
    // letterAt() gives 0 for an empty cell. Writing '.' in its place keeps one readable character
    // for each cell, so the two strings can be compared position by position.
    for (int i = 0; i < BoardView::kCells; ++i) letters.push_back(g->getBoard()->letterAt(i) ? g->getBoard()->letterAt(i) : '.');
    const float black = g->getBlackTime(), red = g->getRedTime();
    ASSERT_GT(red, 2);
    d.advance(1);
    EXPECT_EQ(g->getRedTime(), red);
    ASSERT_TRUE(d.tap(d.findByName("HomeButton", d.find<PauseLayer>())));
    ASSERT_TRUE(d.waitForScene<MenuScene>());
    EXPECT_FALSE(snapshotOf(GameScene::kModeComputer, 1).isNull());
    // Snapshots are kept by mode and level, so leaving level 1 must put nothing under level 2.
    EXPECT_TRUE(snapshotOf(GameScene::kModeComputer, 2).isNull());
    // Closing the window and starting again keeps the snapshot.
    d.restart();
    openLevel(1);
    auto* prompt = d.find<ContinueLayer>();
    ASSERT_NE(prompt, nullptr) << "the level offers to continue";
    ASSERT_TRUE(d.tap(d.findByName("ContinueYes", prompt)));
    ASSERT_TRUE(d.waitForScene<GameScene>());
    // The old pointer belongs to the scene that was left, so it has to be fetched again before any
    // use.
    g = game();
    EXPECT_NE(d.findByName("continue.csb"), nullptr);
    ASSERT_EQ(g->getMoves().size(), moves.size());
    for (size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(g->getMoves()[i].from, moves[i].from);
        EXPECT_EQ(g->getMoves()[i].to, moves[i].to);
    }
    std::string again;
    for (int i = 0; i < BoardView::kCells; ++i) again.push_back(g->getBoard()->letterAt(i) ? g->getBoard()->letterAt(i) : '.');
    EXPECT_EQ(again, letters);
    // The clocks are compared before waitForPlay(), since they run on once play starts. The small
    // tolerance allows for their passage through the text of the snapshot header.
    EXPECT_NEAR(g->getBlackTime(), black, 1e-3);
    EXPECT_NEAR(g->getRedTime(), red, 1e-3);
    EXPECT_EQ(g->getUndosUsed(), 1);
    EXPECT_TRUE(d.hasText(CommonUtils::formatTime(static_cast<int>(red))));
    EXPECT_EQ(badgeText(), "1") << "the badge shows the one undo left";
    waitForPlay();
    EXPECT_TRUE(g->getPropButton(GameScene::kPropUndo)->isEnabled());
    EXPECT_TRUE(g->getBoard()->getCurrentMark()->isVisible());
}

// A single pawn move is enough for a game to be worth continuing. The prompt is then answered with
// NO while a snapshot for level 4 against the computer lies beside it, to show that the two are
// dropped separately.
TEST_F(GamePlay, TwoPlayerGameLeftByClosingTheWindowIsOfferedAgain) {
    ASSERT_TRUE(d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagVSPlayer)));
    waitForPlay();
    playTaps({4, 6}, {4, 5});
    ASSERT_TRUE(waitSettled(3));
    d.restart();  // the background event and the scene's exit both store it
    ASSERT_TRUE(d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagVSPlayer)));
    auto* prompt = d.find<ContinueLayer>();
    ASSERT_NE(prompt, nullptr);
    // NO drops only this snapshot and starts afresh.
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(0, 4),
                                             makeSnapshot("0|4|1|1.0|2.0|0|0", {"64,55"}));
    ASSERT_TRUE(d.tap(d.findByName("ContinueNo", prompt)));
    ASSERT_TRUE(d.waitForScene<GameScene>());
    EXPECT_TRUE(game()->getMoves().empty());
    EXPECT_TRUE(snapshotOf(GameScene::kModeTwoPlayers, 1).isNull());
    EXPECT_FALSE(snapshotOf(GameScene::kModeComputer, 4).isNull()) << "other snapshots stay";
    EXPECT_NE(d.findByName("start.csb"), nullptr);
}

// Between two players an undo takes back one move and costs nothing. Against the computer it needs
// an undo in hand, and with none the tap opens the purchase popup and leaves the moves as they
// are.
TEST_F(GamePlay, UndoInBothModes) {
    // Two players: one move back, free; the captured piece comes back.
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeTwoPlayers, 1)));
    waitForPlay();
    GameScene* g = game();
    EXPECT_FALSE(g->getPropButton(GameScene::kPropUndo)->isEnabled());
    size_t mark = AudioEngine::startedEffects().size();
    ASSERT_TRUE(d.tap(d.findByName("UndoButton")));
    EXPECT_FALSE(soundStartedSince(mark, "undo")) << "nothing to take back, no sound";
    // The cannon goes from cell 7 * 9 + 1 = 64 to cell 1 and jumps over black's cannon at column
    // 1, row 2, the one piece between them that a cannon needs for a capture.
    playTaps({1, 7}, {1, 0});  // the cannon takes the knight
    ASSERT_TRUE(waitSettled(3));
    ASSERT_EQ(g->getMoves().size(), 1u);
    // A captured piece is hidden and not removed, and the undo shows the same node again. The
    // pointer is taken now because the move that holds it leaves the list with the undo.
    Node* knight = g->getMoves()[0].captured;
    ASSERT_NE(knight, nullptr);
    EXPECT_FALSE(knight->isVisible());
    EXPECT_FALSE(snapshotOf(GameScene::kModeTwoPlayers, 1).isNull()) << "the move is stored as it lands";
    ASSERT_TRUE(g->getPropButton(GameScene::kPropUndo)->isEnabled());
    // Taken afresh, so that the sound check below covers only this second tap on the button.
    mark = AudioEngine::startedEffects().size();
    ASSERT_TRUE(d.tap(d.findByName("UndoButton")));
    EXPECT_TRUE(g->getMoves().empty());
    // The store follows the take-back: with no move left there is nothing to continue.
    EXPECT_TRUE(snapshotOf(GameScene::kModeTwoPlayers, 1).isNull());
    EXPECT_TRUE(knight->isVisible());
    EXPECT_EQ(g->getBoard()->letterAt(1), 'n');
    EXPECT_EQ(g->getBoard()->letterAt(7 * 9 + 1), 'C');
    EXPECT_FALSE(g->getBoard()->getCurrentMark()->isVisible());
    EXPECT_FALSE(g->getPropButton(GameScene::kPropUndo)->isEnabled());
    EXPECT_TRUE(soundStartedSince(mark, "undo"));
    EXPECT_EQ(Player::getUndos(), 0);

    // Against the computer without undos: the purchase popup, the board unchanged.
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 1)));
    waitForPlay();
    g = game();
    ASSERT_TRUE(playAnyMove());
    ASSERT_TRUE(waitSettled(30));
    ASSERT_EQ(g->getMoves().size(), 2u);
    ASSERT_TRUE(d.tap(d.findByName("UndoButton")));
    ASSERT_NE(d.find<PropsPurchaseLayer>(), nullptr);
    EXPECT_TRUE(g->isPaused());
    EXPECT_EQ(g->getMoves().size(), 2u);
}

TEST_F(GamePlay, TheStoredGameFollowsAnUndo) {
    // Three moves, one taken back: the stored game holds two, as the board does, so a game
    // ended right after the undo (killed, or the power gone) does not bring the move back.
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeTwoPlayers, 1)));
    waitForPlay();
    GameScene* g = game();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(playAnyMove());
        ASSERT_TRUE(waitSettled(3));
    }
    ASSERT_EQ(g->getMoves().size(), 3u);
    ASSERT_TRUE(d.tap(d.findByName("UndoButton")));
    ASSERT_EQ(g->getMoves().size(), 2u);
    // A snapshot is a list of two entries: the encrypted header first, then the list of moves.
    // Entry 1 must therefore hold the two moves left after the undo.
    Value stored = snapshotOf(GameScene::kModeTwoPlayers, 1);
    ASSERT_EQ(stored.getType(), Value::Type::VECTOR);
    ASSERT_EQ(stored.asValueVector().size(), 2u);
    EXPECT_EQ(stored.asValueVector()[1].asValueVector().size(), 2u);
}

// Covers two kinds of refusal. A move against the piece's own rule gives the "forbidden" sound,
// while one that exposes the general gives the check effect and the "king" sound. In both cases
// the piece bounces back, stays raised, and no move is added.
TEST_F(GamePlay, RefusedMoveBouncesAndMoveIntoCheckShowsTheCheckEffect) {
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeTwoPlayers, 1)));
    waitForPlay();
    GameScene* g = game();
    BoardView* b = g->getBoard();

    // A rook cannot jump to c4: the raised piece goes there and back, "forbidden".
    size_t mark = AudioEngine::startedEffects().size();
    // Rows count from black's side at the top, so row 9 is red's back row and {0, 9} is cell 9 * 9
    // + 0 = 81, the rook's corner. {2, 5} is c4: the third file, and rank 9 - 5 = 4.
    playTaps({0, 9}, {2, 5});
    EXPECT_TRUE(g->isAnimating());
    EXPECT_TRUE(soundStartedSince(mark, "forbidden"));
    d.advance(0.3f);
    EXPECT_FALSE(g->isAnimating());
    EXPECT_TRUE(g->getMoves().empty());
    ASSERT_NE(b->getSelected(), nullptr) << "the piece stays raised";
    EXPECT_EQ(b->selectedIndex(), 81);
    EXPECT_EQ(b->getSelected()->getPosition(), BoardView::cellPosition(81));
    EXPECT_FALSE(b->getMoveMark()->isVisible());

    // Open the file between the kings, then step the last piece off it: the engine refuses.
    playTaps({4, 6}, {4, 5});
    ASSERT_TRUE(waitSettled(3));
    playTaps({4, 3}, {4, 4});
    ASSERT_TRUE(waitSettled(3));
    playTaps({4, 5}, {4, 4});  // capture
    ASSERT_TRUE(d.waitUntil([&] { return !g->isAnimating(); }, 1));
    EXPECT_NE(d.findByName("eat.csb"), nullptr);
    EXPECT_FALSE(g->getMoves().back().captured->isVisible());
    ASSERT_TRUE(waitSettled(3));
    // Black's rook step only hands the turn back to red and leaves the middle file untouched.
    playTaps({0, 0}, {0, 1});
    ASSERT_TRUE(waitSettled(3));
    ASSERT_EQ(g->getMoves().size(), 4u);
    mark = AudioEngine::startedEffects().size();
    // The pawn on row 4 has crossed the river, so a sideways step is allowed by its own rule. It
    // is also the last piece between the generals in column 4, and stepping to column 3 would
    // leave them facing each other.
    playTaps({4, 4}, {3, 4});
    EXPECT_TRUE(g->isAnimating());
    ASSERT_TRUE(d.waitUntil([&] { return !g->isAnimating(); }, 1));
    EXPECT_NE(d.findByName("check.csb"), nullptr) << "the check effect after the bounce";
    EXPECT_TRUE(soundStartedSince(mark, "king"));
    EXPECT_EQ(g->getMoves().size(), 4u);
    EXPECT_EQ(b->letterAt(4 * 9 + 4), 'P');
    EXPECT_EQ(b->selectedIndex(), 4 * 9 + 4) << "the piece stays raised";
}

// On a turned board the player is black and sits at the bottom. The test checks that world points
// are mapped back to the right cells, at the corners and edges too, and that own pieces can be
// selected once the computer has opened as red.
TEST_F(GamePlay, TouchesFollowTheBoardEdgesAndTheTurnedBoard) {
    // A won game at level 3 turns the next one: the computer plays red and starts.
    Player::savePlayInfo(3, true, false);
    ASSERT_FALSE(Player::isFirst(3));
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 3)));
    waitForPlay();
    GameScene* g = game();
    EXPECT_FALSE(g->isPlayerFirst());
    EXPECT_EQ(g->getBoard()->getBoardLayer()->getScaleX(), -1);
    EXPECT_EQ(static_cast<Label*>(d.findByName("BlackName"))->getString(), "Player");
    ASSERT_TRUE(waitSettled(30)) << "the computer's first move";
    ASSERT_EQ(g->getMoves().size(), 1u);
    // Just inside the bottom-left corner of the turned board is column 8, row 0: black's rook.
    Node* layer = g->getBoard()->getBoardLayer();
    // The point is 2 units inside the layer's far corner in its own coordinates. The turn brings
    // that corner to the bottom left of the screen, although the cell keeps its index 0 * 9 + 8 =
    // 8.
    Vec2 corner = layer->convertToWorldSpace({BoardView::kLayerWidth - 2, BoardView::kLayerHeight - 2});
    // Press and release are sent apart because the selection has to change on the press already.
    d.press(corner);
    d.step();
    EXPECT_EQ(g->getBoard()->selectedIndex(), 8);
    d.release(corner);
    d.step();
    // With marks on, the rook's targets show; the top edge itself is off the board.
    EXPECT_FALSE(g->getBoard()->getTips().empty());
    // The far edges do not belong to the board: a point at the full height or the full width gives
    // -1, while one 2 units inside still hits a cell.
    EXPECT_EQ(g->getBoard()->cellAt(layer->convertToWorldSpace({10, BoardView::kLayerHeight})), -1);
    EXPECT_EQ(g->getBoard()->cellAt(layer->convertToWorldSpace({BoardView::kLayerWidth, 10})), -1);
    // Switched off while the rook's marks are showing, so the next selection has to clear the old
    // marks as well as add none.
    CommonUtils::setMarkAvailable(false);
    d.tap(cellPoint(g, {0, 0}));
    EXPECT_EQ(g->getBoard()->selectedIndex(), 0) << "touching another own piece moves the selection";
    EXPECT_TRUE(g->getBoard()->getTips().empty()) << "no marks with the preference off";
}

TEST_F(GamePlay, MarksShowOnlyTheMovesThatArePlayed) {
    // Red's pawn takes the pawn on e6 and stands alone between the two generals: across the
    // river it may go sideways by its rule, but that would leave the generals facing.
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeTwoPlayers, 1)));
    waitForPlay();
    GameScene* g = game();
    // Red's pawn walks down column 4 through cells 58, 49 and 40 to 31, taking black's pawn there.
    // Black's moves in column 0 only fill the turns between and leave the middle file alone.
    const std::vector<std::pair<Cell, Cell>> line = {
        {{4, 6}, {4, 5}}, {{0, 3}, {0, 4}}, {{4, 5}, {4, 4}}, {{0, 4}, {0, 5}}, {{4, 4}, {4, 3}}, {{0, 5}, {0, 6}}};
    for (const auto& [from, to] : line) {
        playTaps(from, to);
        ASSERT_TRUE(waitSettled(3));
    }
    ASSERT_EQ(g->getMoves().size(), line.size());
    d.tap(cellPoint(g, {4, 3}));
    ASSERT_EQ(g->getBoard()->selectedIndex(), 3 * 9 + 4);
    const auto& tips = g->getBoard()->getTips();
    // By its rule alone the pawn on cell 31 could go to 22, 30 or 32. The steps to 30 and 32 would
    // open the file between the generals, so only 22 (2 * 9 + 4) gets a mark.
    ASSERT_EQ(tips.size(), 1u) << "forward only";
    EXPECT_EQ(tips[0]->getPosition(), g->getBoard()->cell(2 * 9 + 4).position);
    // A tap on the sideways point, which has no mark, plays nothing.
    d.tap(cellPoint(g, {3, 3}));
    ASSERT_TRUE(waitSettled(3));
    EXPECT_EQ(g->getMoves().size(), line.size());
    playTaps({4, 3}, {4, 2});
    ASSERT_TRUE(waitSettled(3));
    EXPECT_EQ(g->getMoves().size(), line.size() + 1) << "the marked move is played";
}

// Works on a raised piece with marks, so that the switch in the pause popup has something to
// clear. Restart goes through a confirm popup that hides the pause popup, and cancelling must
// bring it back.
TEST_F(GamePlay, PauseSwitchesMarksOffAndRestartStartsAfresh) {
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeTwoPlayers, 1)));
    waitForPlay();
    GameScene* g = game();
    playTaps({4, 6}, {4, 5});
    ASSERT_TRUE(waitSettled(3));
    d.tap(cellPoint(g, {1, 2}));  // black's cannon, raised with its targets
    ASSERT_FALSE(g->getBoard()->getTips().empty());
    ASSERT_TRUE(d.tap(d.findByName("PauseButton")));
    auto* pause = d.find<PauseLayer>();
    ASSERT_NE(pause, nullptr);
    d.advance(0.3f);
    // Red has moved, so it is black's turn and black's clock is the one that would run on if the
    // pause failed.
    const float black = g->getBlackTime();
    ASSERT_TRUE(d.tap(d.findByName("MarkSwitch", pause)));
    EXPECT_FALSE(CommonUtils::getMarkAvailable());
    EXPECT_TRUE(g->getBoard()->getTips().empty()) << "the marks go at once";
    EXPECT_EQ(g->getBoard()->selectedIndex(), 2 * 9 + 1) << "the piece stays raised";
    d.advance(1);
    EXPECT_EQ(g->getBlackTime(), black) << "no clock runs while paused";

    ASSERT_TRUE(d.tap(d.findByName("RestartButton", pause)));
    auto* confirm = d.find<ConfirmRestartLayer>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(pause->isVisible());
    ASSERT_TRUE(d.tap(d.findByName("RestartCancel", confirm)));
    EXPECT_EQ(d.find<ConfirmRestartLayer>(), nullptr);
    EXPECT_TRUE(pause->isVisible()) << "cancel shows the pause popup again";
    ASSERT_TRUE(d.tap(d.findByName("RestartButton", pause)));
    ASSERT_TRUE(d.tap(d.findByName("RestartConfirm", d.find<ConfirmRestartLayer>())));
    // Restart replaces the scene, and game() may give null during the change. The wait therefore
    // ends only when there is a game and it is not the old one.
    ASSERT_TRUE(d.waitUntil([&] { return game() && game() != g; }, 2));
    EXPECT_TRUE(game()->getMoves().empty());
    // Leaving a game in progress normally stores it, so a restart has to keep the old scene from
    // writing its snapshot on the way out.
    EXPECT_TRUE(snapshotOf(GameScene::kModeTwoPlayers, 1).isNull()) << "the given-up game is not stored again";
}

TEST_F(GamePlay, ALostGameOffersTheRelive) {
    // The computer plays red and is one move from mate (the first four moves of the mate line).
    const Value lost = makeSnapshot("0|1|0|1.0|2.0|0|0", {"64,69", "3,13", "69,33", "19,24"});
    // The accepted relive comes first and must leave no record and no counted game. That is why
    // the declining round can expect exactly one of each.
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "relive" : "decline");
        // Stored again for each round, because the first round plays on from this position and
        // changes the store.
        InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(0, 1), lost);
        // Only the accepting round gets a relive. It is used up there, so the second round shows
        // that the offer also comes up with none in hand.
        if (accept) {
            ASSERT_TRUE(Player::changeRelives(1));
        }
        ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 1)));
        GameScene* g = game();
        ASSERT_FALSE(g->isPlayerFirst());
        ASSERT_EQ(g->getMoves().size(), 4u);
        waitForPlay();
        ASSERT_TRUE(d.waitUntil([&] { return d.find<ReliveLayer>() != nullptr; }, 30)) << "the computer mates";
        EXPECT_EQ(g->getMoves().size(), 5u);
        // While the offer is open the game is paused but not stopped: the loss becomes final only
        // when the player declines.
        EXPECT_TRUE(g->isPaused());
        EXPECT_FALSE(g->isStopped());
        d.advance(0.3f);
        auto* offer = d.find<ReliveLayer>();
        if (accept) {
            ASSERT_TRUE(d.tap(d.findByName("relive", offer)));
            EXPECT_EQ(Player::getRelives(), 0);
            EXPECT_TRUE(g->getMoves().empty()) << "all five moves taken back";
            EXPECT_FALSE(g->isEnding());
            EXPECT_FALSE(g->isPaused());
            // Red (the computer) is to move again and plays on.
            ASSERT_TRUE(d.waitUntil([&] { return g->getMoves().size() == 1; }, 30));
            EXPECT_TRUE(Player::getRecordGame().empty());
        } else {
            // Closing the offer counts as declining. The snapshot is dropped, the level counts one
            // game with no win, and the game goes into the records.
            ASSERT_TRUE(d.tap(offer->getCloseButton()));
            ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 2));
            EXPECT_TRUE(snapshotOf(GameScene::kModeComputer, 1).isNull());
            std::uint32_t played = 0, wins = 0;
            Player::getPlayInfo(1, played, wins);
            EXPECT_EQ(played, 1u);
            EXPECT_EQ(wins, 0u);
            ASSERT_EQ(Player::getRecordGame().size(), 1u);
            EXPECT_EQ(fields(decryptedHeader(Player::getRecordGame()[0]))[5], "0") << "red (the computer) won";
            EXPECT_TRUE(d.hasText("This level: 1 game, 0 won, win rate 0%")) << "one game, not \"1 games\"";
        }
    }
}

// ---- bad input ----------------------------------------------------------------------------

TEST_F(GamePlay, BadSnapshotsStartAsTheyShould) {
    // Each case puts a snapshot in the store for level 2 and says how much of it must survive.
    // Moves and header are judged separately: good moves are replayed under a bad header, with the
    // clocks at zero.
    struct Case {
        const char* name;
        Value snapshot;
        size_t moves;      // moves replayed
        bool headerTaken;  // clocks restored
    };
    ValueVector three{Value("a"), Value("b"), Value("c")};
    // The header is well formed here, but one move has no comma and the other is a number. With no
    // move replayed the game counts as new, so the header's clocks, 5 and 6, are not taken either.
    ValueVector garbage{Value(CommonUtils::encrypt("0|2|1|5.0|6.0|0|0")), Value(ValueVector{Value("no comma"), Value(7)})};
    // Bad moves are skipped without ending the replay: of "64,55", "81,40", "999,1" and "31,40"
    // the first and last are played, which makes 2. In the mate case the fifth move would end the
    // game, so only 4 are replayed and play can go on.
    Case cases[] = {
        {"a text", Value("not a list"), 0, false},
        {"three entries", Value(three), 0, false},
        {"unreadable moves", Value(garbage), 0, false},
        {"foreign header", makeSnapshot("1|1|1|50.0|60.0|0|0", {"64,55", "31,40"}), 2, false},
        {"short header", makeSnapshot("0|2|1|50.0", {"64,55"}), 1, false},
        {"illegal and off-board moves", makeSnapshot("0|2|1|50.0|60.0|0|0", {"64,55", "81,40", "999,1", "31,40"}), 2, true},
        // A clock beyond any game (and beyond the int range): the header is not taken.
        {"forged clock", makeSnapshot("0|2|1|1e30|60.0|0|0", {"64,55"}), 1, false},
        {"reaches a mate", makeSnapshot("0|2|1|50.0|60.0|0|0", {"64,69", "3,13", "69,33", "19,24", "33,6"}), 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(0, 2), c.snapshot);
        ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 2)));
        GameScene* g = game();
        // Checked before waitForPlay(), while neither side can have added a move and the clocks
        // still show what was restored.
        EXPECT_EQ(g->getMoves().size(), c.moves);
        // Red's clock is the fifth header field, so a header that is taken gives 60, and one that
        // is refused leaves the clock at zero.
        EXPECT_FLOAT_EQ(g->getRedTime(), c.headerTaken ? 60.0f : 0.0f);
        EXPECT_NE(d.findByName(c.moves ? "continue.csb" : "start.csb"), nullptr);
        waitForPlay();
        EXPECT_FALSE(g->isStopped());
        EXPECT_FALSE(g->isEnding());
        // The game goes on: the player (red) to move after an even count, else the computer.
        if (c.moves % 2 == 1) {
            EXPECT_TRUE(waitSettled(30));
        }
        EXPECT_FALSE(g->isBlackTurn());
    }
}

TEST_F(GamePlay, AStoreThatFailsItsCheckStartsAFreshGame) {
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(1, 1),
                                             makeSnapshot("1|1|1|3.0|4.0|0|0", {"64,55"}));
    // Stored as an older version did, in "Game": the first look moves it to its own group.
    d.restart();
    // The prompt shows that the snapshot is still found after the move to its new group. Without
    // this check, the missing prompt further down could have another cause.
    ASSERT_NE(ContinueLayer::create(GameScene::kModeTwoPlayers, 1), nullptr);
    d.restart();
    const std::string path = InfoUtils::getInstance()->getInfo(store::kGroupPlay).path;
    // A change of the file's bytes behind the store's back: the group reads as empty.
    {
        // The inner block closes the stream, so the added bytes are in the file before the restart
        // reads it. The text is only an XML comment and changes no stored value.
        std::ofstream out(path, std::ios::app);
        out << "<!-- changed -->";
    }
    d.restart();
    EXPECT_EQ(ContinueLayer::create(GameScene::kModeTwoPlayers, 1), nullptr);
    // No prompt stands in the way, so the tap leads straight into a new game. The pawn move after
    // it shows that the game can be played and is not just empty.
    ASSERT_TRUE(d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagVSPlayer)));
    waitForPlay();
    EXPECT_TRUE(game()->getMoves().empty());
    playTaps({4, 6}, {4, 5});
    ASSERT_TRUE(waitSettled(3));
    EXPECT_EQ(game()->getMoves().size(), 1u);
}
