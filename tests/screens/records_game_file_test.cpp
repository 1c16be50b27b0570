// Game files opened into the replay as the window hands them over (a file dropped on it): a
// game played by taps and written as a game file replays to the same final board, with the
// file's names; damaged files are refused in one line and leave the screen and the store as
// they were; a file is not opened during a game.
#include "tests/screens/records_support.h"

#include <fstream>

#include "Classes/notation/Pgn.h"
#include "Classes/notation/SavedGame.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"

using namespace records_test;

namespace {

std::string writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Drops the file on the window, as the desktop window reports it.
void drop(ScreenDriver& d, const std::string& path) {
    plat::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(plat::kFileDroppedEvent,
                                                                            const_cast<std::string*>(&path));
    d.step();
}

// Back on the history (from the menu or the replay a file opened), then "damaged.pgn" with the
// bytes (none: no such file) dropped on the window; whether the history could be reached.
bool dropOnTheHistory(ScreenDriver& d, const std::string* bytes) {
    if (!d.scene<HistoryScene>()) {
        if (!d.scene<MenuScene>() && !d.show(MenuScene::create())) return false;
        if (!openHistory(d)) return false;
    }
    const std::string path = d.home() + "/damaged.pgn";
    std::remove(path.c_str());
    if (bytes) writeFile(path, *bytes);
    drop(d, path);
    return true;
}

// The newest stored game as a game file, written by the notation module.
std::string storedGameAsFile(Notation notation) {
    const Value record = Player::getRecordGame().back();
    std::string why;
    auto game = gameOfSavedRecord(record, why);
    if (!game) return "";
    PgnWriter writer;
    return writer.write(*game, notation);
}

}  // namespace

TEST(GameFileTest, AGameWrittenToAFileReplaysToTheSameBoard) {
    for (Notation notation : {Notation::Chinese, Notation::Wxf, Notation::Iccs}) {
        SCOPED_TRACE(notationName(notation));
        ScreenDriver d;
        std::string finalBoard;
        ASSERT_TRUE(playTwoPlayerGame(d, kMateCells, &finalBoard));
        const std::string text = storedGameAsFile(notation);
        ASSERT_FALSE(text.empty());
        drop(d, writeFile(d.home() + "/game.pgn", text));
        ASSERT_TRUE(d.waitForScene<ReplayScene>());
        ReplayScene* replay = d.scene<ReplayScene>();
        EXPECT_EQ(replay->getRecordMoves().size(), kMateCells.size() / 2);
        EXPECT_EQ(labelText(d.findByName("RedName")->getParent(), "RedName"), "Red player");
        EXPECT_EQ(labelText(d.findByName("BlackName")->getParent(), "BlackName"), "Black player");
        ASSERT_TRUE(d.tap(replay->getLastButton()));
        EXPECT_EQ(boardLetters(replay->getBoardView()), finalBoard);
        EXPECT_EQ(replay->getMoveList()->getMoves().size(), kMateCells.size() / 2);
        auto* end = dynamic_cast<plat::Label*>(replay->getMoveList()->endLabel());
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->getString(), "Red wins: checkmate");
        // Opening a file stores nothing.
        EXPECT_EQ(Player::getRecordGame().size(), 1u);
        ASSERT_TRUE(d.tap(d.findByName("backBtn")));
        EXPECT_TRUE(d.waitForScene<HistoryScene>());
    }
}

TEST(GameFileTest, DamagedFilesAreRefusedInOneLineAndChangeNothing) {
    struct Case {
        const char* name;
        std::string bytes;  // "" with missing: no file at all
        bool missing;
        bool opens;         // the replay shows, up to the refused move
        size_t moves;
        const char* said;   // a part of the toast
    } cases[] = {
        {"missing", "", true, false, 0, "cannot be opened"},
        {"a zero byte", std::string("[Event \"x\"]\n\n1. h2e2\0 h9g7", 27), false, false, 0, "cannot be opened"},
        {"no game in it", "just some words, nothing of a game\n", false, false, 0, "cannot be opened"},
        {"a refused move", "[Event \"x\"]\n\n1. h2e2 h9g7 2. h0g2 a9a1 3. b0c2 *\n", false, true, 3, "refused move"},
        {"from a set-up position", "[FEN \"3k5/9/9/9/9/9/9/9/9/4K4 w\"]\n\n1. e0e1 *\n", false, true, 1, ""},
        {"a piece where it cannot stand", "[FEN \"3k5/9/9/9/9/4b4/9/9/9/4K4 w\"]\n\n1. e0e1 *\n", false, false, 0,
         "Black's elephant stands on a point it can never reach"},
        {"a start that does not read", "[FEN \"3k5/9/9 w\"]\n\n1. e0e1 *\n", false, false, 0,
         "its start position (FEN) cannot be read"},
        {"a refused board", "[FEN \"4k4/9/9/9/9/9/9/9/9/4K4 w\"]\n\n1. e0e1 *\n", false, false, 0,
         "cannot be opened"},
        {"every move inside a comment never closed", "[Event \"x\"]\n\n{ 1. h2e2 h9g7 *\n", false, false, 0,
         "This game file cannot be opened: a comment { is never closed, so nothing after it can be read"},
    };
    ScreenDriver d;
    Player::recordGame(makeRecord(1, 1, true, 1, 2, "0", 1000, kMateCells));
    const ValueVector before = Player::getRecordGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dropOnTheHistory(d, c.missing ? nullptr : &c.bytes));
        d.step(40);
        const std::string toast = d.toastText();
        EXPECT_NE(toast.find(c.said), std::string::npos) << toast;
        EXPECT_EQ(toast.find('\n'), std::string::npos) << toast;
        if (c.opens) {
            ASSERT_TRUE(d.waitForScene<ReplayScene>());
            ReplayScene* replay = d.scene<ReplayScene>();
            d.advance(3.5f);  // the toast goes
            ASSERT_TRUE(d.tap(replay->getLastButton()));
            EXPECT_EQ(replay->getMoves().size(), c.moves);
            EXPECT_EQ(replay->counterText(), "Move " + std::to_string(c.moves) + " of " + std::to_string(c.moves));
            ASSERT_TRUE(d.tap(d.findByName("backBtn")));
            ASSERT_TRUE(d.waitForScene<HistoryScene>());
        } else {
            EXPECT_NE(d.scene<HistoryScene>(), nullptr);
        }
        EXPECT_EQ(Player::getRecordGame(), before);
    }
}

TEST(GameFileTest, ARefusalSaysWhyInTheWordsOfTheScreens) {
    // The toasts of a Chinese screen, whole: the reason in Chinese, the move as the file wrote it.
    struct Case {
        const char* name;
        std::string bytes;  // "" with missing: no file at all
        bool missing;
        const char* toast;
    } cases[] = {
        {"missing", "", true, "无法打开这个棋谱文件：文件无法读取"},
        {"a zero byte", std::string("[Event \"x\"]\n\n1. h2e2\0 h9g7", 27), false,
         "无法打开这个棋谱文件：这不是棋谱文件（含有二进制数据）"},
        {"no game in it", "just some words, nothing of a game\n", false,
         "无法打开这个棋谱文件：这不是棋谱文件（没有可读的标签或着法）"},
        {"a refused move", "[Event \"x\"]\n\n1. h2e2 h9g7 2. h0g2 a9a1 3. b0c2 *\n", false,
         "棋谱只能复盘到这一步之前：第2回合黑方 a9a1：不合规则"},
        {"a piece where it cannot stand", "[FEN \"3k5/9/9/9/9/4b4/9/9/9/4K4 w\"]\n\n1. e0e1 *\n", false,
         "无法打开这个棋谱文件：黑方的象站在它永远走不到的位置"},
        {"too many pawns", "[FEN \"3k5/9/9/9/9/PPPPPP3/9/9/9/4K4 w\"]\n\n1. e0e1 *\n", false,
         "无法打开这个棋谱文件：红方的兵太多（最多5个）"},
        {"a start that does not read", "[FEN \"3k5/9/9 w\"]\n\n1. e0e1 *\n", false,
         "无法打开这个棋谱文件：它的开局局面（FEN）无法读取"},
        {"every move inside a comment never closed", "[Event \"x\"]\n\n{ 1. h2e2 h9g7 *\n", false,
         "无法打开这个棋谱文件：有一段注释（{）没有结束，其后的内容都无法读取"},
        {"no move, and a damaged tag line", "[Event \"x\"]\n[Site \"no end\n*\n", false,
         "无法打开这个棋谱文件：有一行标签已损坏"},
    };
    DriverOptions options;
    options.language = "zh";
    ScreenDriver d(options);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dropOnTheHistory(d, c.missing ? nullptr : &c.bytes));
        ASSERT_TRUE(d.waitUntil([&] { return !d.toastText().empty(); }, 2));
        EXPECT_EQ(d.toastText(), c.toast);
        d.advance(3.5f);  // the toast goes
        if (d.scene<ReplayScene>()) {
            ASSERT_TRUE(d.tap(d.findByName("backBtn")));
            ASSERT_TRUE(d.waitForScene<HistoryScene>());
        }
    }
}

TEST(GameFileTest, NoFileOpensDuringAGame) {
    ScreenDriver d;
    Player::recordGame(makeRecord(1, 1, true, 1, 2, "0", 1000, kMateCells));
    const std::string text = storedGameAsFile(Notation::Wxf);
    GameScene* game = startTwoPlayerGame(d);
    ASSERT_NE(game, nullptr);
    drop(d, writeFile(d.home() + "/game.pgn", text));
    d.step(20);
    EXPECT_EQ(d.scene<GameScene>(), game);
    EXPECT_EQ(d.toastText(), "A game file cannot be opened during a game");
}
