// The position editor and the games from a set-up position, through taps: the editor's
// refusals in every language, placing and removing pieces, a set-up game against the computer
// and between two players (saved with its FEN, continued after a restart, replayed and exported
// from it, not counted in the level's statistics), and "Play from here" in the replay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "Classes/data/GameInPlay.h"
#include "Classes/data/StoredRecord.h"
#include "Classes/popups/ContinueLayer.h"
#include "Classes/popups/GameFileLayer.h"
#include "Classes/popups/GameOverLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/MoveListLayer.h"
#include "Classes/popups/PlayPositionLayer.h"
#include "Classes/scenes/EditorScene.h"
#include "platform/bridge/Clipboard.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "tests/screens/records_support.h"

namespace {

using namespace records_test;
using plat::Node;

// Red mates in one with i0-i9: the rook on a8 holds the general's rank.
const char* const kMateInOne = "3k5/R8/9/9/9/9/9/9/9/4K3R w";
// Black to move: a chariot and a horse each, quiet.
const char* const kBlackToMove = "3k5/9/9/9/2n6/9/9/6R2/9/4K4 b";

// The board and side fields of a FEN.
std::string boardAndSide(const std::string& fen) { return fen.substr(0, fen.find(' ', fen.find(' ') + 1)); }

// Turns a square such as "a8" into a board index, row by row from rank 9 down, nine to a row: "a8"
// is (9 - 8) * 9 + 0 = 9, "i0" is (9 - 0) * 9 + 8 = 89. The text is not checked, so it must be a
// file a to i followed by a rank 0 to 9.
int cellOf(const char* iccs) { return (9 - (iccs[1] - '0')) * 9 + (iccs[0] - 'a'); }

// Needs the menu as the running scene and no unfinished set-up game: with one stored, the same
// button brings up the question whether to continue, and the wait for the editor ends in null.
EditorScene* openEditor(ScreenDriver& d) {
    auto* menu = d.scene<MenuScene>();
    if (!menu || !d.tap(menu->getStartButton(MenuScene::kTagSetup))) return nullptr;
    if (!d.waitForScene<EditorScene>()) return nullptr;
    return d.scene<EditorScene>();
}

// The point is worked out from the board view at every tap, so the same square is hit after the
// board was turned or the window resized. The result of the tap is dropped; callers check the
// position instead.
void tapCell(ScreenDriver& d, EditorScene* editor, const char* iccs) {
    d.tap(cellPoint(editor->getBoardView(), cellOf(iccs)));
}

// The words of a label that shows ("" for none, or hidden).
std::string shownText(Node* node) {
    // Null and a node that is no label both end as "" through the cast, so callers may pass a
    // failed lookup straight in.
    auto* label = dynamic_cast<plat::Label*>(node);
    return label && label->isVisibleInTree() ? label->getString() : "";
}

// The clipboard has to be filled before the button reads it. True says only that the button took
// the tap, not that the text was accepted, so callers compare the editor's position afterwards.
bool paste(ScreenDriver& d, const std::string& text) {
    plat::setClipboardText(text);
    return d.tap(d.findByName("pasteBtn"));
}

// From the editor's Play through the popup's choices into the game, the help closed.
GameScene* playFromPopup(ScreenDriver& d, bool computer, bool red) {
    if (!d.waitUntil([&] { return d.find<PlayPositionLayer>() != nullptr; }, 2)) return nullptr;
    d.advance(0.3f);
    if (!d.tap(d.findByName(computer ? "vsComputerBtn" : "vsPlayerBtn"))) return nullptr;
    // The side is chosen only against the computer; between two players the red argument has no
    // effect.
    if (computer && !d.tap(d.findByName(red ? "playRedBtn" : "playBlackBtn"))) return nullptr;
    if (!d.tap(d.findByName("playPositionBtn"))) return nullptr;
    if (!d.waitForScene<GameScene>()) return nullptr;
    GameScene* game = d.scene<GameScene>();
    if (!d.waitUntil([&] { return !game->isStopped(); }, 10)) return nullptr;
    // The help comes up at the first game only, so it may be missing here. While it is open the
    // game is paused, and this is why the last line waits for the pause to end before giving the
    // game back.
    if (HelpLayer* help = d.find<HelpLayer>()) {
        d.advance(0.3f);
        if (!d.tap(help->getCloseButton())) return nullptr;
    }
    return d.waitUntil([&] { return !game->isPaused(); }, 2) ? game : nullptr;
}

// From the game-over popup's Back through the history to the replay of the newest game.
ReplayScene* replayNewestAfterTheGame(ScreenDriver& d) {
    // Expects the game-over popup to be open. Row 0 of the history is the newest game, so the game
    // just finished must have been recorded for the right replay to open.
    d.advance(0.5f);
    if (!d.tap(d.findByName("Back")) || !d.waitForScene<MenuScene>()) return nullptr;
    HistoryScene* history = openHistory(d);
    if (!history || !tapRowButton(d, history, 0, true) || !d.waitForScene<ReplayScene>()) return nullptr;
    return d.scene<ReplayScene>();
}

// The player's documents folder inside the driver's directory, for the time of a test: where an
// export writes.
struct DocumentsFolder {
    // Must be made after the driver, whose directory it uses, and before the export that is to
    // write there. The folder need not exist yet.
    std::string path;
    explicit DocumentsFolder(const ScreenDriver& d) : path(d.home() + "/Documents") {
        setenv("XDG_DOCUMENTS_DIR", path.c_str(), 1);
    }
    ~DocumentsFolder() { unsetenv("XDG_DOCUMENTS_DIR"); }
    // The text of the one file in the folder; "" unless there is exactly one.
    std::string onlyFile() const {
        // The error code keeps a missing folder from throwing: the loop then does not run, the
        // list stays empty and the result is "". Two files give "" as well, so an export that
        // wrote twice fails the test too.
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            files.push_back(it->path());
        if (files.size() != 1) return "";
        std::ifstream in(files[0], std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// A picture of what a counted game at level 1 could change. Tests take one before and one after a
// set-up game and compare all four values. Draws are not among them; the draw test reads those
// itself.
struct LevelOne {
    std::uint32_t played = 0, wins = 0;
    int unlocked = 0;
    bool first = false;
    static LevelOne now() {
        LevelOne s;
        Player::getPlayInfo(1, s.played, s.wins);
        s.unlocked = Player::getLevel();
        s.first = Player::isFirst(1);
        return s;
    }
    bool operator==(const LevelOne& o) const {
        return played == o.played && wins == o.wins && unlocked == o.unlocked && first == o.first;
    }
};

TEST(EditorRefusals, EveryReasonInEveryLanguage) {
    // Most positions are sound but for the one point named. The pawn on a2 stands behind rank 3,
    // where red pawns start, and pawns never go back. In the mated case the chariot on d8 is
    // guarded by the one on d7, and e9 would face the red general on e0.
    struct Case {
        const char* name;
        const char* fen;
        const char* en;
        const char* zh;
    } cases[] = {
        {"no red general", "3k5/9/9/9/9/9/9/9/9/R8 w", "Red has no general", "红方没有帅"},
        {"general out of its palace", "3k5/9/9/9/9/4K4/9/9/9/9 w", "Red's general stands outside its palace",
         "红方的帅不在九宫内"},
        {"generals facing", "4k4/9/9/9/9/9/9/9/9/4K4 w", "The generals face each other on an open file",
         "将帅照面，中间没有棋子"},
        {"elephant across the river", "3k5/9/9/9/9/4b4/9/9/9/4K4 w", "Black's elephant can never reach the marked point",
         "黑方的象永远走不到标出的位置"},
        {"pawn behind its start", "3k5/9/9/9/9/9/9/P8/9/4K4 w", "Red's pawn can never reach the marked point",
         "红方的兵永远走不到标出的位置"},
        {"advisor off its points", "3k5/9/9/9/9/9/9/9/9/3KA4 w", "Red's advisor can never reach the marked point",
         "红方的仕永远走不到标出的位置"},
        {"three chariots", "3k5/9/9/9/9/9/9/9/9/RRR1K4 w", "Red has too many chariots (at most 2)",
         "红方的车太多（最多2个）"},
        {"six pawns", "3k5/9/9/p1p1p1p1p/p8/9/9/9/9/4K4 w", "Black has too many pawns (at most 5)",
         "黑方的卒太多（最多5个）"},
        {"side not to move in check", "4k4/9/9/9/9/9/9/9/4R4/3K5 w", "Black is in check, but Red is to move",
         "黑方正被将军，却轮到红方走"},
        {"side to move mated", "3k5/3R5/3R5/9/9/9/9/9/9/4K4 b", "Black is to move but has no move left",
         "轮到黑方走，但已无棋可走"},
    };
    // Filled in the "en" round and read in the later ones, so "en" must stay first in the list.
    // Otherwise the lookups would give empty texts, and the check for a text differing from
    // English would pass without testing anything.
    std::map<std::string, std::string> english;
    for (const char* language : {"en", "zh", "zh_TW.UTF-8", "vi_VN"}) {
        SCOPED_TRACE(language);
        DriverOptions options;
        options.language = language;
        ScreenDriver d(options);
        EditorScene* editor = openEditor(d);
        ASSERT_NE(editor, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(paste(d, c.fen));
            // The editor must give back the very text that was pasted, so the positions in the
            // table are written in its own form: the board and the side to move, without counters.
            ASSERT_EQ(editor->fen(), c.fen) << "the pasted position is on the board";
            // Taken from the status line before Play is tapped; the toast of the refusal must then
            // say the same, so the two cannot drift apart.
            const std::string reason = editor->statusText();
            d.advance(2);  // the paste toast goes
            ASSERT_TRUE(d.tap(d.findByName("playBtn")));
            EXPECT_EQ(d.toastText(), reason) << "Play is refused with the reason";
            EXPECT_EQ(d.find<PlayPositionLayer>(), nullptr);
            if (std::string(language) == "en") {
                EXPECT_EQ(reason, c.en);
                english[c.name] = reason;
            } else if (std::string(language) == "zh") {
                EXPECT_EQ(reason, c.zh);
            } else {
                // For these two languages no wording is fixed. It is enough that a text is there,
                // that it is not the English one, and that neither a placeholder left unfilled nor
                // a bare key is shown.
                EXPECT_FALSE(reason.empty());
                EXPECT_NE(reason, english[c.name]) << "said in the language, not in English";
                EXPECT_EQ(reason.find("%s"), std::string::npos);
                EXPECT_EQ(reason.find("Setup"), std::string::npos) << "a text, not a key";
            }
            // Lets the toast of the refusal go, so that the next case does not read the old one.
            d.advance(3);
        }
        // A point at fault is marked on the board.
        ASSERT_TRUE(paste(d, "3k5/9/9/9/9/4b4/9/9/9/4K4 w"));
        // The black elephant stands on e4, on Red's side of the river. It is the only piece at
        // fault, so exactly one point is marked.
        ASSERT_EQ(editor->getBoardView()->getTips().size(), 1u);
        // A text that is no FEN changes nothing and says so.
        const std::string before = editor->fen();
        d.advance(3);
        ASSERT_TRUE(paste(d, "not a position"));
        EXPECT_EQ(editor->fen(), before);
        EXPECT_EQ(d.toastText(), popup_text::localized("SetupNoFen"));
    }
}

TEST(Editor, PiecesArePlacedFromTheTrayAndTakenOffByATap) {
    ScreenDriver d;
    EditorScene* editor = openEditor(d);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->fen(), std::string(BoardView::kStartFen) + " w") << "the editor opens on the start position";
    EXPECT_EQ(editor->statusText(), "Tap a piece below, then a point. Tap a piece on the board to remove it.");

    // A tap on a piece with nothing chosen takes it off.
    tapCell(d, editor, "a0");
    // A 0 in the points means an empty one; "a0" is index 81, the first point of the last row.
    EXPECT_EQ(editor->getSetup().points[cellOf("a0")], 0);

    ASSERT_TRUE(d.tap(d.findByName("clearBtn")));
    EXPECT_EQ(editor->fen(), "9/9/9/9/9/9/9/9/9/9 w");
    // Both generals are missing now, but one reason is told at a time and Red's comes first.
    // Black's follows once the red general stands.
    EXPECT_EQ(editor->statusText(), "Red has no general");
    ASSERT_TRUE(d.tap(editor->getTrayButton('K')));
    // The choice is an index in the tray, and 0 is the red general, not "nothing chosen".
    EXPECT_EQ(editor->getChosen(), 0);
    tapCell(d, editor, "e0");
    EXPECT_EQ(editor->statusText(), "Black has no general");
    ASSERT_TRUE(d.tap(editor->getTrayButton('k')));
    tapCell(d, editor, "d9");
    ASSERT_TRUE(d.tap(editor->getTrayButton('R')));
    tapCell(d, editor, "a8");
    tapCell(d, editor, "i0");
    tapCell(d, editor, "b5");
    // One tap on the tray served for three chariots, as the choice stays after a piece is placed.
    // The third is put on the board all the same: the limit of two is told in the status and does
    // not block the placing.
    EXPECT_EQ(editor->fen(), "3k5/R8/9/9/1R7/9/9/9/9/4K3R w");
    EXPECT_EQ(editor->statusText(), "Red has too many chariots (at most 2)");
    // A tap on a piece of the chosen kind takes it off; on another kind, replaces it.
    tapCell(d, editor, "b5");
    EXPECT_EQ(editor->fen(), kMateInOne);
    EXPECT_EQ(editor->statusText(), "The position can be played: tap Play.");
    ASSERT_TRUE(d.tap(editor->getTrayButton('C')));
    tapCell(d, editor, "a8");
    // The cannon takes the place of the chariot in one tap, with no need to clear the point first.
    EXPECT_EQ(editor->fen(), "3k5/C8/9/9/9/9/9/9/9/4K3R w");

    ASSERT_TRUE(d.tap(d.findByName("sideBtn")));
    EXPECT_EQ(editor->getSetup().sideToMove, 1);
    EXPECT_TRUE(d.hasText("Black to move"));
    ASSERT_TRUE(d.tap(d.findByName("flipBtn")));
    EXPECT_TRUE(editor->getBoardView()->isTurned());
    ASSERT_TRUE(d.tap(d.findByName("startBtn")));
    // The start position comes back with Red to move, although the side was switched to Black
    // above. The turned board is not reset, and the side offered in the popup below depends on
    // that.
    EXPECT_EQ(editor->fen(), std::string(BoardView::kStartFen) + " w");

    // Escape closes the popup first, then leaves the editor.
    ASSERT_TRUE(d.tap(d.findByName("playBtn")));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<PlayPositionLayer>() != nullptr; }, 2));
    EXPECT_FALSE(d.find<PlayPositionLayer>()->playsRed()) << "the side below the flipped board is offered";
    d.advance(0.3f);
    d.backKey();
    ASSERT_TRUE(d.waitUntil([&] { return d.find<PlayPositionLayer>() == nullptr; }, 2));
    EXPECT_NE(d.scene<EditorScene>(), nullptr);
    d.backKey();
    EXPECT_TRUE(d.waitForScene<MenuScene>());
}

TEST(Editor, AWindowResizedWhileSettingUpKeepsThePositionTheChoiceAndThePopup) {
    ScreenDriver d;
    EditorScene* editor = openEditor(d);
    ASSERT_NE(editor, nullptr);
    ASSERT_FALSE(editor->isWideLayout());
    ASSERT_TRUE(d.tap(d.findByName("clearBtn")));
    ASSERT_TRUE(d.tap(editor->getTrayButton('K')));
    ASSERT_TRUE(d.tap(d.findByName("flipBtn")));

    d.resize({1366, 768});
    // The pointer must be the same: a new editor built for the new window size would lose the
    // position, the choice and the turn.
    ASSERT_EQ(d.scene<EditorScene>(), editor) << "the same editor, laid out again";
    EXPECT_TRUE(editor->isWideLayout());
    EXPECT_EQ(editor->getChosen(), 0) << "the chosen piece stays chosen";
    EXPECT_TRUE(editor->getBoardView()->isTurned());
    // Taps land on the points of the board where it stands now.
    tapCell(d, editor, "e0");
    // The red general went to e0 without a new tap on the tray, from the choice made before the
    // resize. The other pieces have to be chosen first.
    ASSERT_TRUE(d.tap(editor->getTrayButton('k')));
    tapCell(d, editor, "d9");
    ASSERT_TRUE(d.tap(editor->getTrayButton('R')));
    tapCell(d, editor, "a8");
    tapCell(d, editor, "i0");
    EXPECT_EQ(editor->fen(), kMateInOne);
    EXPECT_EQ(editor->statusText(), "The position can be played: tap Play.");

    // The play popup stays open through a resize and starts the game from the position.
    ASSERT_TRUE(d.tap(d.findByName("playBtn")));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<PlayPositionLayer>() != nullptr; }, 2));
    d.advance(0.3f);
    d.resize({768, 1366});
    EXPECT_FALSE(editor->isWideLayout());
    EXPECT_EQ(editor->fen(), kMateInOne);
    // Looked up again by type instead of through a pointer kept from before the resize, so the
    // test asks only that a popup is open and works.
    ASSERT_NE(d.find<PlayPositionLayer>(), nullptr);
    EXPECT_EQ(shownText(d.findByName("levelText", d.find<PlayPositionLayer>())), "1");
    ASSERT_TRUE(d.tap(d.findByName("vsPlayerBtn")));
    EXPECT_EQ(shownText(d.findByName("twoPlayersNote", d.find<PlayPositionLayer>())),
              "Red plays from the bottom, Black from the top; Red moves first.");
    ASSERT_TRUE(d.tap(d.findByName("playPositionBtn")));
    ASSERT_TRUE(d.waitForScene<GameScene>());
    EXPECT_EQ(d.scene<GameScene>()->getStartFen(), kMateInOne);
}

TEST(SetUpGame, AgainstTheComputerIsRecordedWithItsFenReplayedExportedAndNotCounted) {
    ScreenDriver d;
    // Taken before the game starts, so that a change made at the start, during the game or at its
    // end would show in the comparison.
    const LevelOne before = LevelOne::now();
    EditorScene* editor = openEditor(d);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(paste(d, kMateInOne));
    ASSERT_TRUE(d.tap(d.findByName("playBtn")));
    GameScene* game = playFromPopup(d, true, true);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isSetUp());
    EXPECT_EQ(game->getMode(), GameScene::kModeComputer);
    EXPECT_EQ(game->getLevel(), 1);
    EXPECT_EQ(boardLetters(game->getBoard()), [] {
        std::string s;
        // The analysis board holds 0 for an empty point; a dot is put there so that the text has
        // one character for each point and can be compared with the letters of the game's board.
        for (char c : BoardView::analysisFen(kMateInOne)) s += c ? c : '.';
        return s;
    }());

    // Index 89 to index 8, the whole i file. The general on d9 is then checked along rank 9, the
    // chariot on a8 covers d8, and e9 lies on the checked rank, so this one move ends the game.
    ASSERT_TRUE(playByTaps(d, {cellOf("i0"), cellOf("i9")}));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 20));
    EXPECT_EQ(d.findByName("PlayInfoBar"), nullptr) << "no statistics for a set-up game";
    EXPECT_TRUE(LevelOne::now() == before) << "not counted, nothing unlocked, the first move unchanged";

    const ValueVector records = Player::getRecordGame();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(stored_record::readStartFen(records[0]), kMateInOne);

    // The replay starts from the set-up position and plays the mate.
    ReplayScene* replay = replayNewestAfterTheGame(d);
    ASSERT_NE(replay, nullptr);
    // The replay's FEN also carries counters, which the stored start does not have, so only the
    // board and the side are compared here.
    EXPECT_EQ(boardAndSide(replay->shownFen()), kMateInOne);
    EXPECT_EQ(replay->playableMoves(), 1u);
    ASSERT_TRUE(d.tap(replay->getLastButton()));
    EXPECT_EQ(replay->shownFen(), "3k4R/R8/9/9/9/9/9/9/9/4K4 b - - 1 1") << "the counters count from the set-up position";
    ASSERT_NE(replay->getMoveList()->endLabel(), nullptr);

    // Exported from the replay's File popup: the file names its start.
    DocumentsFolder documents(d);
    ASSERT_TRUE(d.tap(replay->getFileButton()));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameFileLayer>() != nullptr; }, 2));
    d.advance(0.3f);
    ASSERT_TRUE(d.tap(d.findByName("exportBtn", d.find<GameFileLayer>())));
    const std::string pgn = documents.onlyFile();
    EXPECT_NE(pgn.find("[FEN \"3k5/R8/9/9/9/9/9/9/9/4K3R w\"]"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("[SetUp \"1\"]"), std::string::npos) << pgn;
    // Red counts the files from its own right, so the i file is 1, and from i0 to i9 the chariot
    // advances nine ranks: R1+9.
    EXPECT_NE(pgn.find("1. R1+9"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("1-0"), std::string::npos) << pgn;
}

TEST(SetUpGame, AgainstTheComputerWithBlackToMoveContinuesAfterARestart) {
    ScreenDriver d;
    EditorScene* editor = openEditor(d);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(paste(d, kBlackToMove));
    ASSERT_TRUE(d.tap(d.findByName("playBtn")));
    GameScene* game = playFromPopup(d, true, true);
    ASSERT_NE(game, nullptr);
    // Black is to move, the computer's side: it moves first.
    ASSERT_TRUE(d.waitUntil([&] { return game->getMoves().size() == 1 && !game->isThinking() && !game->isAnimating(); }, 30));
    // The computer played Black's first move, so it is Red's turn, and the player's side, Red, is
    // at the bottom of a board that is not turned.
    EXPECT_FALSE(game->isBlackTurn());
    EXPECT_FALSE(game->getBoard()->isTurned());
    // The player's move: the king steps aside (always legal here unless checked; else any move).
    std::vector<int> codes;
    // The computer's first move is not known beforehand, so the test tries the moves of the red
    // pieces one by one by tapping them. A move the game refuses adds nothing to its list, and the
    // next is tried. Cell 85, for example, is column 85 % 9 = 4 and row 85 / 9 = 9, the point e0.
    for (int cell = 0; cell < BoardView::kCells && codes.empty(); ++cell)
        if (game->getBoard()->isOwnPiece(cell, false))
            for (int code : tavrin::allmoves(cell % 9, cell / 9)) {
                int c1, r1, c2, r2;
                tavrin::mvinboard(code, c1, r1, c2, r2);
                d.tap(cellPoint(game->getBoard(), r1 * 9 + c1));
                d.tap(cellPoint(game->getBoard(), r2 * 9 + c2));
                // The second entry in the game's move list is the proof that the move was taken.
                // Without it after one second, the candidate counts as refused.
                if (d.waitUntil([&] { return game->getMoves().size() == 2; }, 1)) {
                    codes.push_back(code);
                    break;
                }
            }
    ASSERT_EQ(codes.size(), 1u);
    ASSERT_TRUE(d.waitUntil([&] { return game->getMoves().size() == 3 && !game->isThinking() && !game->isAnimating(); }, 30));
    std::vector<std::pair<int, int>> played;
    // Only the two ends of each move are kept, as plain pairs, so that the list can be compared
    // after the restart, when this game scene is gone.
    for (const auto& m : game->getMoves()) played.emplace_back(m.from, m.to);
    const std::string board = boardLetters(game->getBoard());
    // The game's move list reads the moves from the set-up position, Black's first.
    ASSERT_EQ(game->getMoveStrip()->getMoves().size(), 3u);
    EXPECT_TRUE(d.hasText("1...", game->getMoveStrip()) || d.hasText("2.", game->getMoveStrip()));
    // Taken in the middle of the game, so the two comparisons below cover continuing and
    // restarting, not the moves played so far.
    const LevelOne before = LevelOne::now();
    // Nothing of it took a level's snapshot.
    EXPECT_TRUE(game_in_play::snapshot(GameScene::snapshotKey(0, 1)).isNull());

    d.restart();
    ASSERT_NE(d.scene<MenuScene>(), nullptr);
    ASSERT_TRUE(d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagSetup)));
    // With an unfinished set-up game stored, the button asks whether to continue before any editor
    // opens.
    ASSERT_TRUE(d.waitUntil([&] { return d.find<ContinueLayer>() != nullptr; }, 2));
    d.advance(0.3f);
    ASSERT_TRUE(d.tap(d.findByName("ContinueYes")));
    ASSERT_TRUE(d.waitForScene<GameScene>());
    game = d.scene<GameScene>();
    ASSERT_TRUE(d.waitUntil([&] { return !game->isStopped(); }, 10));
    EXPECT_TRUE(game->isSetUp());
    EXPECT_EQ(game->getStartFen(), kBlackToMove);
    std::vector<std::pair<int, int>> continued;
    for (const auto& m : game->getMoves()) continued.emplace_back(m.from, m.to);
    EXPECT_EQ(continued, played);
    EXPECT_EQ(boardLetters(game->getBoard()), board);
    EXPECT_FALSE(game->isAITurn()) << "the player is to move, as when the program ended";
    EXPECT_TRUE(LevelOne::now() == before);

    // A restart of the set-up game starts again from its position, and stays a set-up game.
    ASSERT_TRUE(d.tap(d.findByName("PauseButton")));
    ASSERT_TRUE(d.waitUntil([&] { return d.findByName("RestartButton") != nullptr; }, 2));
    d.advance(0.3f);
    ASSERT_TRUE(d.tap(d.findByName("RestartButton")));
    ASSERT_TRUE(d.waitUntil([&] { return d.findByName("RestartConfirm") != nullptr; }, 2));
    d.advance(0.3f);
    ASSERT_TRUE(d.tap(d.findByName("RestartConfirm")));
    // A game scene is running all along, so its type alone would not show that the restart has
    // happened; the wait is for a scene other than the old one.
    ASSERT_TRUE(d.waitUntil([&] { return d.scene<GameScene>() && d.scene<GameScene>() != game; }, 5));
    game = d.scene<GameScene>();
    EXPECT_EQ(game->getStartFen(), kBlackToMove);
    // None or one: Black, the computer, moves first from this position and may have done so
    // already.
    EXPECT_TRUE(game->getMoves().size() <= 1u);
    EXPECT_TRUE(LevelOne::now() == before);
}

TEST(SetUpGame, TheComputerJudgesADrawOfferOnTheSetUpPosition) {
    // The start position with Black to move: the computer (Black) moves first, and after its
    // move the position is as even as after Red's first move in a game from the start.
    ScreenDriver d;
    EditorScene* editor = openEditor(d);
    ASSERT_NE(editor, nullptr);
    // The editor opens on the start position with Red to move; this one tap hands the move to
    // Black.
    ASSERT_TRUE(d.tap(d.findByName("sideBtn")));
    ASSERT_TRUE(d.tap(d.findByName("playBtn")));
    GameScene* game = playFromPopup(d, true, true);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(d.waitUntil([&] { return game->getMoves().size() == 1 && !game->isThinking() && !game->isAnimating(); }, 30));
    EXPECT_EQ(game->getMoveStrip()->getMoves().size(), 1u);
    // The whole list numbers the computer's first move as Black's.
    ASSERT_TRUE(d.tap(d.findByName("AllMovesButton")));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<MoveListLayer>() != nullptr; }, 2));
    EXPECT_TRUE(d.hasText("1...", d.find<MoveListLayer>()));
    d.advance(0.3f);
    d.backKey();
    ASSERT_TRUE(d.waitUntil([&] { return d.find<MoveListLayer>() == nullptr && !game->isPaused(); }, 2));
    const LevelOne before = LevelOne::now();
    std::uint32_t draws = 0, wins = 0, losses = 0;
    std::string key;
    // Draws are read apart because the level 1 picture above does not hold them. The same call
    // after the game must give the same number.
    playInfo(1, key, wins, draws, losses);

    ASSERT_TRUE(d.tap(d.findByName("PauseButton")));
    d.advance(0.3f);
    ASSERT_TRUE(d.tap(d.findByName("OfferDrawButton")));
    ASSERT_TRUE(d.tap(d.findByName("DrawOfferConfirm")));
    // Agreement ends the game, so the game-over popup is what is waited for. If it does not come,
    // the failure prints the toast showing at that moment.
    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 20)) << d.toastText();
    EXPECT_TRUE(d.hasText("Draw: by agreement", d.find<GameOverLayer>()));
    const ValueVector records = Player::getRecordGame();
    ASSERT_EQ(records.size(), 1u);
    // The sixth header field holds the result: "2" for this draw, as "1" stands for Black's win in
    // the test between two players.
    EXPECT_EQ(stored_record::readHeader(records[0]).sixth, "2");
    EXPECT_EQ(stored_record::readStartFen(records[0]), std::string(BoardView::kStartFen) + " b");
    std::uint32_t drawsAfter = 0;
    playInfo(1, key, wins, drawsAfter, losses);
    EXPECT_EQ(drawsAfter, draws) << "a set-up game's draw is not counted";
    EXPECT_TRUE(LevelOne::now() == before);
}

TEST(SetUpGame, BetweenTwoPlayersBlackMovesFirstAndTheReplayNumbersFromIt) {
    ScreenDriver d;
    EditorScene* editor = openEditor(d);
    ASSERT_NE(editor, nullptr);
    // Black to move mates at once: h2-h0 checks along Red's back rank; d1 is the pawn's, e0
    // faces the black general.
    ASSERT_TRUE(paste(d, "4k4/9/9/9/9/9/9/7r1/2p6/3K5 b"));
    ASSERT_TRUE(d.tap(d.findByName("playBtn")));
    GameScene* game = playFromPopup(d, false, true);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getMode(), GameScene::kModeTwoPlayers);
    EXPECT_TRUE(game->isBlackTurn());
    ASSERT_TRUE(playByTaps(d, {cellOf("h2"), cellOf("h0")}));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 20));
    const ValueVector records = Player::getRecordGame();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(stored_record::readStartFen(records[0]), "4k4/9/9/9/9/9/9/7r1/2p6/3K5 b");
    EXPECT_EQ(stored_record::readHeader(records[0]).sixth, "1") << "Black won";

    ReplayScene* replay = replayNewestAfterTheGame(d);
    ASSERT_NE(replay, nullptr);
    MoveListView* list = replay->getMoveList();
    ASSERT_EQ(list->getMoves().size(), 1u);
    EXPECT_TRUE(d.hasText("1...", list)) << "Black's first move is numbered as Black's";
    // Black's column: right of Red's.
    EXPECT_GT(ScreenDriver::centerOf(list->moveLabel(0)).x, list->convertToWorldSpace({list->getContentSize().width / 2, 0}).x);

    // Exported from its history row: the file starts from the position, Black's move first.
    DocumentsFolder documents(d);
    ASSERT_TRUE(d.tap(d.findByName("backBtn")));
    HistoryScene* history = nullptr;
    // The condition also sets the pointer: the history scene is stored as soon as it runs, but the
    // wait ends only when the transition is over, so that the row below can take a tap.
    ASSERT_TRUE(d.waitUntil([&] { return (history = d.scene<HistoryScene>()) && !d.inTransition(); }, 3));
    plat::TableViewCell* row = history->getTableView()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(d.tap(d.findByName("exportBtn", row)));
    const std::string pgn = documents.onlyFile();
    // The text looked for stops after the side to move, so it matches whether or not counters
    // follow it in the file.
    EXPECT_NE(pgn.find("[FEN \"4k4/9/9/9/9/9/9/7r1/2p6/3K5 b"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("[SetUp \"1\"]"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("1... "), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("0-1"), std::string::npos) << pgn;
}

TEST(PlayFromHere, FromTheShownMoveOfAReplayAgainstTheComputerOrTwoPlayers) {
    ScreenDriver d;
    Player::recordGame(makeRecord(1, 1, true, 30, 30, "0", 1700000000, kMateCells));
    // Taken after the record is put in, so whatever storing it does to the statistics is not
    // blamed on the games played from it.
    const LevelOne before = LevelOne::now();
    for (bool computer : {false, true}) {
        SCOPED_TRACE(computer ? "against the computer" : "two players");
        // The second round starts while the first round's game is still on the screen, so each
        // round goes back to a new menu. That game was not finished, and row 0 is still the record
        // made above.
        ASSERT_TRUE(d.show(MenuScene::create()));
        HistoryScene* history = openHistory(d);
        ASSERT_NE(history, nullptr);
        ASSERT_TRUE(tapRowButton(d, history, 0, true));
        ASSERT_TRUE(d.waitForScene<ReplayScene>());
        auto* replay = d.scene<ReplayScene>();
        for (int i = 0; i < 5; ++i) {
            // Each step forward is tapped only once the piece before it has arrived, so that five
            // taps make exactly five moves.
            ASSERT_TRUE(d.waitUntil([&] { return !replay->isAnimating(); }, 2));
            ASSERT_TRUE(d.tap(replay->getButton(2)));
        }
        ASSERT_TRUE(d.waitUntil([&] { return !replay->isAnimating(); }, 2));
        ASSERT_EQ(replay->getMoves().size(), 5u);
        const std::string fen = boardAndSide(replay->shownFen());
        // Red began the recorded game, so after five moves, an odd number, Black is to move.
        EXPECT_EQ(fen.substr(fen.size() - 2), " b");
        const std::string letters = lettersAfter(kMateCells, 5);
        ASSERT_TRUE(d.tap(replay->getPlayHereButton()));
        // Black is to move; playing Black against the computer, the player moves first.
        GameScene* game = playFromPopup(d, computer, false);
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->isSetUp());
        EXPECT_EQ(game->getStartFen(), fen);
        EXPECT_EQ(boardLetters(game->getBoard()), letters);
        EXPECT_TRUE(game->isBlackTurn());
        EXPECT_FALSE(game->isAITurn());
        // Against the computer the player has Black and the board is turned to put it below;
        // between two players Red stays below.
        EXPECT_EQ(game->getBoard()->isTurned(), computer) << "the player's side below";
        // A move of Black's is taken.
        ASSERT_TRUE(playByTaps(d, {kMateCells[10], kMateCells[11]}));
        // Each move takes two entries of the list, from and to. The replay showed the first five,
        // entries 0 to 9, so entries 10 and 11 are the sixth move, which is Black's.
        EXPECT_EQ(game->getMoves().size(), 1u);
    }
    EXPECT_TRUE(LevelOne::now() == before);
}

}  // namespace

namespace {

TEST(SetUpGameFile, AGameFileFromAFenOpensIsKeptWithItAndReplaysFromIt) {
    ScreenDriver d;
    const std::string path = d.home() + "/ending.pgn";
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // complete before it is dropped. Its FEN has the counter fields, while the stored start is
    // compared without them.
    std::ofstream(path, std::ios::binary) << "[Event \"Study\"]\n[FEN \"" << kMateInOne
                                          << " - - 0 1\"]\n[Result \"1-0\"]\n\n1. i0i9 1-0\n";
    ASSERT_NE(openHistory(d), nullptr);
    std::string dropped = path;
    // The event carries the address of the path, not a copy, so the string has to live at least
    // until the dispatch returns.
    plat::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(plat::kFileDroppedEvent, &dropped);
    ASSERT_TRUE(d.waitForScene<ReplayScene>());
    auto* replay = d.scene<ReplayScene>();
    EXPECT_EQ(boardAndSide(replay->shownFen()), kMateInOne);
    EXPECT_EQ(replay->playableMoves(), 1u);

    d.advance(3.5f);
    ASSERT_TRUE(d.tap(replay->getFileButton()));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameFileLayer>() != nullptr; }, 2));
    d.advance(0.3f);
    ASSERT_TRUE(d.tap(d.findByName("keepBtn", d.find<GameFileLayer>())));
    const ValueVector records = Player::getRecordGame();
    // The only record there is, so it can have come only from the tap on keep.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(stored_record::readStartFen(records[0]), kMateInOne);
    EXPECT_EQ(stored_record::keptTag(records[0], "Event"), "Study");

    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameFileLayer>() == nullptr; }, 2));
    ASSERT_TRUE(d.tap(d.findByName("backBtn")));
    HistoryScene* history = nullptr;
    ASSERT_TRUE(d.waitUntil([&] { return (history = d.scene<HistoryScene>()) && !d.inTransition(); }, 3));
    ASSERT_TRUE(tapRowButton(d, history, 0, true));
    ASSERT_TRUE(d.waitForScene<ReplayScene>());
    replay = d.scene<ReplayScene>();
    EXPECT_EQ(boardAndSide(replay->shownFen()), kMateInOne);
    // Jumping to the end plays the kept move from the kept start. From the usual start position i0
    // to i9 would not be possible, as the chariot's own file is blocked.
    ASSERT_TRUE(d.tap(replay->getLastButton()));
    EXPECT_EQ(replay->getMoves().size(), 1u) << "the kept moves replay from the kept start";
}

}  // namespace
