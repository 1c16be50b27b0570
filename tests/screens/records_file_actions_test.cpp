// Game files in and out as the player meets them, all through taps: a game exported from its
// history row is found by "Open file" and replays to the same moves; the replay's File popup
// exports again (never over the first file), copies the shown position's FEN and the game's
// PGN to the clipboard, and keeps a game opened from a file in the history without touching
// the statistics; a file of several games lists its games; a damaged file is refused in one
// line and stores nothing; an export that cannot be written says so and writes nothing.
#include "tests/screens/records_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Classes/data/StoredRecord.h"
#include "Classes/engine/pregen.h"
#include "Classes/notation/Pgn.h"
#include "Classes/notation/SavedGame.h"
#include "Classes/popups/GameFileLayer.h"
#include "Classes/popups/OpenFileLayer.h"
#include "Classes/scenes/GameFileExport.h"
#include "platform/bridge/Clipboard.h"
#include "platform/scene/EventDispatcher.h"

using namespace records_test;
namespace fs = std::filesystem;

namespace {

// The player's folders inside the driver's fresh directory: documents (made by the first
// export), downloads, and the folder the program runs in.
struct Folders {
    std::string documents, downloads, here;
    fs::path previous = fs::current_path();
    explicit Folders(const ScreenDriver& d)
        : documents(fs::path(d.home()) / "Documents"),
          downloads(fs::path(d.home()) / "Downloads"),
          here(fs::path(d.home()) / "here") {
        fs::create_directories(downloads);
        fs::create_directories(here);
        setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
        setenv("XDG_DOWNLOAD_DIR", downloads.c_str(), 1);
        fs::current_path(here);
    }
    ~Folders() {
        fs::current_path(previous);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_DOWNLOAD_DIR");
    }
};

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The moves of a record as (from, to) cells.
std::vector<int> recordCells(const Value& record) {
    std::vector<int> cells;
    for (const Value& text : record.asValueVector()[1].asValueVector()) {
        const auto m = stored_record::readMove(text);
        cells.push_back(m ? m->from : -1);
        cells.push_back(m ? m->to : -1);
    }
    return cells;
}

std::vector<int> replayCells(const ReplayScene* replay) {
    std::vector<int> cells;
    for (const auto& m : replay->getRecordMoves()) {
        cells.push_back(m.from);
        cells.push_back(m.to);
    }
    return cells;
}

bool tapHistoryButton(ScreenDriver& d, HistoryScene* history, long row, const char* name) {
    plat::TableViewCell* cell = scrollToRow(d, history, row);
    return cell && d.tap(d.findByName(name, cell));
}

// "Open file" from the history: the popup, settled.
OpenFileLayer* openFileList(ScreenDriver& d) {
    if (!d.tap(d.findByName("openFileBtn"))) return nullptr;
    if (!d.waitUntil([&] { return d.find<OpenFileLayer>() != nullptr; }, 2)) return nullptr;
    d.advance(0.3f);
    return d.find<OpenFileLayer>();
}

// Taps row `row` of the popup's list.
bool tapListRow(ScreenDriver& d, OpenFileLayer* list, long row) {
    plat::TableViewCell* cell = list->getTableView()->cellAtIndex(row);
    return cell && d.tap(cell);
}

std::string rowName(OpenFileLayer* list, long row) {
    plat::TableViewCell* cell = list->getTableView()->cellAtIndex(row);
    return cell ? labelText(cell, "rowName") : "<no row>";
}

// The replay's File popup, settled, and a tap on one of its buttons.
bool tapFileAction(ScreenDriver& d, ReplayScene* replay, const char* name) {
    if (!d.tap(replay->getFileButton())) return false;
    if (!d.waitUntil([&] { return d.find<GameFileLayer>() != nullptr; }, 2)) return false;
    d.advance(0.3f);
    plat::Node* button = d.findByName(name, d.find<GameFileLayer>());
    if (!button || !d.tap(button)) return false;
    return d.waitUntil([&] { return d.find<GameFileLayer>() == nullptr; }, 2);
}

// A game file of the given games, each a list of (from, to) cells, as the notation module
// writes them, with its players' names.
std::string gamesFile(const std::vector<std::vector<int>>& games) {
    PreGenInit();
    PgnWriter writer;
    std::string text;
    for (size_t g = 0; g < games.size(); ++g) {
        const Value record = makeRecord(1, 1, true, 0, 0, "2", 1000, games[g]);
        std::string why;
        auto game = gameOfSavedRecord(record, why);
        if (!game) return "";
        setTag(*game, "Red", "Red " + std::to_string(g + 1));
        setTag(*game, "Black", "Black " + std::to_string(g + 1));
        game->result = "*";
        setTag(*game, "Result", "*");
        text += writer.write(*game, Notation::Iccs);
    }
    return text;
}

}  // namespace

TEST(FileActionsTest, AGameExportedFromItsRowOpensFromTheListWithTheSameMoves) {
    ScreenDriver d;
    Folders folders(d);
    std::string finalBoard;
    ASSERT_TRUE(playTwoPlayerGame(d, kMateCells, &finalBoard));
    const ValueVector stored = Player::getRecordGame();
    ASSERT_EQ(stored.size(), 1u);
    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);

    // Export: the documents folder is made, one file, and the toast names it.
    ASSERT_TRUE(tapHistoryButton(d, history, 0, "exportBtn"));
    const std::vector<std::string> written = filesIn(folders.documents);
    ASSERT_EQ(written.size(), 1u);
    const std::string path = folders.documents + "/" + written[0];
    EXPECT_EQ(d.toastText(), "Saved to " + folders.documents + "/\n" + written[0]) << "the name on a line of its own";
    EXPECT_EQ(written[0].rfind("varnesh-", 0), 0u);
    d.advance(3.5f);

    // Open file lists it with its players; a tap replays it.
    OpenFileLayer* list = openFileList(d);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getFiles().size(), 1u);
    EXPECT_EQ(rowName(list, 0), written[0]);
    EXPECT_NE(labelText(list->getTableView()->cellAtIndex(0), "rowDetail").find("Red player \xE2\x80\x93 Black player"),
              std::string::npos);
    ASSERT_TRUE(tapListRow(d, list, 0));
    ASSERT_TRUE(d.waitForScene<ReplayScene>());
    ReplayScene* replay = d.scene<ReplayScene>();
    EXPECT_EQ(replayCells(replay), recordCells(stored[0]));
    ASSERT_TRUE(d.tap(replay->getLastButton()));
    EXPECT_EQ(boardLetters(replay->getBoardView()), finalBoard);
    EXPECT_EQ(Player::getRecordGame(), stored);  // opening stores nothing

    // Exported again from the replay: a second file, the first one as it was.
    const std::string first = readAll(path);
    ASSERT_TRUE(tapFileAction(d, replay, "exportBtn"));
    const std::vector<std::string> now = filesIn(folders.documents);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(readAll(path), first);
    for (const std::string& name : now) EXPECT_EQ(readAll(folders.documents + "/" + name), first) << name;
}

TEST(FileActionsTest, ExportNeverReplacesAFileAndSaysWhenItCannotWrite) {
    ScreenDriver d;
    Folders folders(d);
    Player::recordGame(makeRecord(1, 1, true, 1, 2, "0", 1000, kMateCells));
    PreGenInit();  // the record's moves are read on the engine's tables
    std::string why;
    const auto game = gameOfSavedRecord(Player::getRecordGame().back(), why);
    ASSERT_TRUE(game);

    // Names at one moment: the first free one, an existing file left alone.
    const std::time_t moment = 1800000000;
    fs::create_directories(folders.documents);
    const std::string taken = folders.documents + "/" + "varnesh-" + [&] {
        std::tm tm{};
        localtime_r(&moment, &tm);
        char b[32];
        std::strftime(b, sizeof b, "%Y%m%d-%H%M%S", &tm);
        return std::string(b);
    }();
    writeFile(taken + ".pgn", "someone else's file");
    const auto second = game_file_export::exportGame(*game, moment);
    const auto third = game_file_export::exportGame(*game, moment);
    ASSERT_TRUE(second.ok && third.ok);
    EXPECT_EQ(second.path, taken + "-2.pgn");
    EXPECT_EQ(third.path, taken + "-3.pgn");
    EXPECT_EQ(readAll(taken + ".pgn"), "someone else's file");
    EXPECT_EQ(readAll(second.path), readAll(third.path));
    // No temporary file stays behind.
    EXPECT_EQ(filesIn(folders.documents).size(), 3u);

    // Folders that cannot be written, through the row's Export: the toast says so, nothing is
    // written, the store is unchanged.
    writeFile(d.home() + "/plain", "a file, not a folder");
    struct Case {
        const char* name;
        std::string folder;
    } cases[] = {{"under a file", d.home() + "/plain/Documents"}, {"a folder nobody may write", "/proc"}};
    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);
    const ValueVector before = Player::getRecordGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("XDG_DOCUMENTS_DIR", c.folder.c_str(), 1);
        d.advance(3.5f);
        ASSERT_TRUE(tapHistoryButton(d, history, 0, "exportBtn"));
        const std::string toast = d.toastText();
        EXPECT_EQ(toast.rfind("The game file was not written: " + c.folder, 0), 0u) << toast;
        EXPECT_EQ(toast.find('\n'), std::string::npos);
        EXPECT_EQ(Player::getRecordGame(), before);
    }
    EXPECT_FALSE(fs::exists(d.home() + "/plain/Documents"));
    EXPECT_EQ(filesIn(folders.documents).size(), 3u);

    // A record that is not a finished game's is not written: its row says why.
    setenv("XDG_DOCUMENTS_DIR", folders.documents.c_str(), 1);
    Player::recordGame(makeRecord(1, 1, true, 1, 2, "9", 1000, kMateCells));
    ASSERT_TRUE(d.tap(d.findByName("backBtn")));
    ASSERT_TRUE(d.waitForScene<MenuScene>());
    history = openHistory(d);
    ASSERT_NE(history, nullptr);
    d.advance(3.5f);
    ASSERT_TRUE(tapHistoryButton(d, history, 0, "exportBtn"));
    EXPECT_EQ(d.toastText(), "This game cannot be written: its header is not a finished game's");
    EXPECT_EQ(filesIn(folders.documents).size(), 3u);
}

TEST(FileActionsTest, TheClipboardGetsTheShownPositionAndTheWholeGame) {
    ScreenDriver d;
    Folders folders(d);
    Player::recordGame(makeRecord(1, 1, true, 1, 2, "0", 1000, kMateCells));
    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(tapRowButton(d, history, 0, true));
    ASSERT_TRUE(d.waitForScene<ReplayScene>());
    ReplayScene* replay = d.scene<ReplayScene>();
    d.step(2);
    // Three moves in: the position after them.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(d.waitUntil([&] { return !replay->isAnimating(); }, 2));
        ASSERT_TRUE(d.tap(replay->getButton(2)));
    }
    ASSERT_TRUE(d.waitUntil([&] { return !replay->isAnimating(); }, 2));
    ASSERT_TRUE(tapFileAction(d, replay, "copyFenBtn"));
    EXPECT_EQ(d.toastText(), "The position (FEN) is on the clipboard");
    PreGenInit();
    PgnReader reader;
    const PgnFile three = reader.read("1. h0g2 a9a8 2. b2b9 *");
    ASSERT_EQ(three.games.size(), 1u);
    ASSERT_EQ(three.games[0].moves.size(), 3u);
    PgnWriter writer;
    EXPECT_EQ(plat::getClipboardText(), writer.finalFen(three.games[0]));
    // The copied FEN is the board shown: its letters, row by row.
    std::vector<char> cells;
    bool blackToMove = false;
    ReplayScene::rsAnalysisFen(plat::getClipboardText(), cells, blackToMove);
    std::string letters;
    for (char c : cells) letters += c ? c : '.';
    EXPECT_EQ(letters, boardLetters(replay->getBoardView()));
    EXPECT_TRUE(blackToMove);

    d.advance(3.5f);
    ASSERT_TRUE(tapFileAction(d, replay, "copyPgnBtn"));
    EXPECT_EQ(d.toastText(), "The game (PGN) is on the clipboard");
    const PgnFile copied = reader.read(plat::getClipboardText());
    ASSERT_EQ(copied.games.size(), 1u);
    std::vector<int> cellsRead;
    for (int mv : copied.games[0].moves) {
        auto cell = [](int sq) { return (RANK_Y(sq) - 3) * 9 + FILE_X(sq) - 3; };
        cellsRead.push_back(cell(SRC(mv)));
        cellsRead.push_back(cell(DST(mv)));
    }
    EXPECT_EQ(cellsRead, kMateCells);
    EXPECT_EQ(copied.games[0].result, "1-0");
}

TEST(FileActionsTest, KeepAddsOneRecordAndLeavesTheStatisticsAlone) {
    ScreenDriver d;
    Folders folders(d);
    // Some play already counted.
    Player::savePlayInfo(1, true, false);
    Player::savePlayInfo(2, false, true);
    Player::recordGame(makeRecord(0, 1, true, 1, 2, "0", 1000, kMateCells));
    auto statistics = [] {
        std::vector<long long> s = {Player::getCoins(), Player::getLevel(), Player::getHints(), Player::getUndos(),
                                    Player::getRelives()};
        for (int level = 1; level <= 10; ++level) {
            std::uint32_t played = 0, wins = 0;
            Player::getPlayInfo(level, played, wins);
            s.insert(s.end(), {played, wins, Player::isFirst(level)});
        }
        return s;
    };
    const auto before = statistics();
    const ValueVector recordsBefore = Player::getRecordGame();
    writeFile(folders.downloads + "/friends.pgn",
              "[Event \"Club night\"]\n[Red \"Li Wei\"]\n[Black \"Chen Jie\"]\n[Date \"2026.12.01\"]\n"
              "[Result \"1-0\"]\n\n1. b2g2 d9e8 2. g2g6 b7g7 3. g6g9 1-0\n");

    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);
    OpenFileLayer* list = openFileList(d);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getFiles().size(), 1u);
    EXPECT_EQ(rowName(list, 0), "friends.pgn");
    ASSERT_TRUE(tapListRow(d, list, 0));
    ASSERT_TRUE(d.waitForScene<ReplayScene>());
    ReplayScene* replay = d.scene<ReplayScene>();
    const std::vector<int> cells = replayCells(replay);
    ASSERT_EQ(cells.size(), 10u);
    EXPECT_EQ(Player::getRecordGame(), recordsBefore);

    d.advance(0.5f);
    ASSERT_TRUE(tapFileAction(d, replay, "keepBtn"));
    EXPECT_EQ(d.toastText(), "The game is kept in the history");
    ValueVector after = Player::getRecordGame();
    ASSERT_EQ(after.size(), recordsBefore.size() + 1);
    EXPECT_TRUE(std::equal(recordsBefore.begin(), recordsBefore.end(), after.begin()));
    const Value& kept = after.back();
    const stored_record::Header h = stored_record::readHeader(kept);
    EXPECT_EQ(h.mode, stored_record::kModeKept);
    EXPECT_EQ(h.sixth, "0");
    EXPECT_EQ(stored_record::keptTag(kept, "Red"), "Li Wei");
    EXPECT_EQ(stored_record::keptTag(kept, "Event"), "Club night");
    EXPECT_EQ(recordCells(kept), cells);
    EXPECT_EQ(statistics(), before);

    // Kept once: the popup offers Keep no more.
    ASSERT_TRUE(d.tap(replay->getFileButton()));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameFileLayer>() != nullptr; }, 2));
    d.advance(0.3f);
    EXPECT_EQ(d.findByName("keepBtn", d.find<GameFileLayer>()), nullptr);
    d.backKey();
    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameFileLayer>() == nullptr; }, 2));

    // After a restart the history shows it with its names, and it replays and exports.
    d.restart();
    EXPECT_EQ(Player::getRecordGame().size(), recordsBefore.size() + 1);
    EXPECT_EQ(statistics(), before);
    history = openHistory(d);
    ASSERT_NE(history, nullptr);
    plat::TableViewCell* row = scrollToRow(d, history, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(labelText(row, "title"), "Game from a file");
    EXPECT_EQ(labelText(row, "redName"), "Li Wei");
    EXPECT_EQ(labelText(row, "blackName"), "Chen Jie");
    EXPECT_EQ(labelText(row, "redTime"), "");
    ASSERT_TRUE(tapHistoryButton(d, history, 0, "exportBtn"));
    const std::vector<std::string> written = filesIn(folders.documents);
    ASSERT_EQ(written.size(), 1u);
    const PgnFile file = PgnReader().readFile(folders.documents + "/" + written[0]);
    ASSERT_EQ(file.games.size(), 1u);
    EXPECT_EQ(*findTag(file.games[0], "Red"), "Li Wei");
    EXPECT_EQ(*findTag(file.games[0], "Event"), "Club night");
    EXPECT_EQ(file.games[0].result, "1-0");
    d.advance(3.5f);
    ASSERT_TRUE(tapRowButton(d, history, 0, true));
    ASSERT_TRUE(d.waitForScene<ReplayScene>());
    replay = d.scene<ReplayScene>();
    EXPECT_EQ(replayCells(replay), cells);
    EXPECT_EQ(labelText(d.findByName("RedName")->getParent(), "RedName"), "Li Wei");
    EXPECT_FALSE(replay->canKeep());
}

TEST(FileActionsTest, AKeptGamesNamesStayOnTheirPlates) {
    // Players' names of a file, short to very long, as the history shows a kept game.
    const char* const names[][2] = {{"Li", "Wu"},
                                    {"Chen Jie", "Li Wei"},
                                    {"Alexander Montgomery-Smith", "Nguyễn Thị Phương Thảo"},
                                    {"欧阳修远", "司马相如之后人"}};
    ScreenDriver d;
    PreGenInit();
    for (const auto& pair : names) {
        PgnFile file = PgnReader().read(std::string("[Red \"") + pair[0] + "\"]\n[Black \"" + pair[1] +
                                        "\"]\n\n1. b2g2 d9e8 2. g2g6 b7g7 3. g6g9 1-0\n");
        ASSERT_EQ(file.games.size(), 1u);
        Player::recordGame(keptRecordOfGame(file.games[0], 1766000000));
    }
    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);
    auto box = [](plat::Node* n) {
        const plat::Vec2 a = n->convertToWorldSpace({0, 0});
        const plat::Vec2 b = n->convertToWorldSpace({n->getContentSize().width, n->getContentSize().height});
        return std::make_pair(a, b);
    };
    for (long row = 0; row < static_cast<long>(std::size(names)); ++row) {
        plat::TableViewCell* cell = scrollToRow(d, history, row);
        ASSERT_NE(cell, nullptr) << row;
        for (const char* side : {"red", "black"}) {
            plat::Node* name = d.findByName(std::string(side) + "Name", cell);
            plat::Node* plate = d.findByName(std::string(side) + "Plate", cell);
            ASSERT_NE(name, nullptr);
            ASSERT_NE(plate, nullptr);
            const auto [n0, n1] = box(name);
            const auto [p0, p1] = box(plate);
            const std::string text = labelText(cell, (std::string(side) + "Name").c_str());
            // Inside the plate, clear of its rounded ends, and still readable.
            EXPECT_GE(n0.x, p0.x + 10) << text;
            EXPECT_LE(n1.x, p1.x - 10) << text;
            EXPECT_GE(name->getScaleX(), 0.6f) << text;
            // The plate stays under its face and clear of the words in the middle.
            EXPECT_LE(p1.x - p0.x, 200) << text;
        }
    }
}

TEST(FileActionsTest, AFileOfSeveralGamesListsThemAndADamagedFileIsRefused) {
    ScreenDriver d;
    Folders folders(d);
    Player::recordGame(makeRecord(1, 1, true, 1, 2, "0", 1000, kMateCells));
    const ValueVector before = Player::getRecordGame();
    const std::vector<std::vector<int>> games = {kMateCells, drawCells(), {70, 67}};
    const std::string text = gamesFile(games);
    ASSERT_FALSE(text.empty());
    writeFile(folders.here + "/three.pgn", text);
    writeFile(folders.here + "/broken.pgn", std::string("[Event \"x\"]\n\n1. h2e2\0 h9g7", 27));
    // Newest first: the damaged file was written last; make the order certain.
    const auto t = fs::last_write_time(folders.here + "/three.pgn");
    fs::last_write_time(folders.here + "/broken.pgn", t + std::chrono::seconds(5));

    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);
    OpenFileLayer* list = openFileList(d);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getFiles().size(), 2u);
    EXPECT_EQ(rowName(list, 0), "broken.pgn");
    EXPECT_EQ(rowName(list, 1), "three.pgn");
    EXPECT_NE(labelText(list->getTableView()->cellAtIndex(1), "rowDetail").find("3 games"), std::string::npos);

    // The damaged file: one line, the list stays, nothing stored.
    ASSERT_TRUE(tapListRow(d, list, 0));
    const std::string toast = d.toastText();
    EXPECT_EQ(toast.rfind("This game file cannot be opened: ", 0), 0u) << toast;
    EXPECT_EQ(toast.find('\n'), std::string::npos);
    EXPECT_EQ(list->getState(), OpenFileLayer::State::Files);
    EXPECT_EQ(d.scene<HistoryScene>(), history);
    EXPECT_EQ(Player::getRecordGame(), before);
    d.advance(3.5f);

    // The file of three games: its games, back to the files by Escape and by the arrow, then
    // the second game.
    ASSERT_TRUE(tapListRow(d, list, 1));
    ASSERT_EQ(list->getState(), OpenFileLayer::State::Games);
    ASSERT_EQ(list->getTableView()->numberOfCells(), 3);
    for (long g = 0; g < 3; ++g)
        EXPECT_EQ(rowName(list, g), std::to_string(g + 1) + ". Red " + std::to_string(g + 1) + " \xE2\x80\x93 Black " +
                                        std::to_string(g + 1));
    d.backKey();
    EXPECT_EQ(list->getState(), OpenFileLayer::State::Files);
    EXPECT_FALSE(d.findByName("filesBackBtn", list)->isVisible());
    ASSERT_TRUE(tapListRow(d, list, 1));
    ASSERT_TRUE(d.tap(d.findByName("filesBackBtn", list)));  // the arrow does the same
    EXPECT_EQ(list->getState(), OpenFileLayer::State::Files);
    ASSERT_TRUE(tapListRow(d, list, 1));
    ASSERT_TRUE(tapListRow(d, list, 1));
    ASSERT_TRUE(d.waitForScene<ReplayScene>());
    EXPECT_EQ(replayCells(d.scene<ReplayScene>()), drawCells());
    EXPECT_EQ(Player::getRecordGame(), before);

    // Dropped on the window, the same file shows its games over the screen; Escape closes it.
    ASSERT_TRUE(d.tap(d.findByName("backBtn")));
    ASSERT_TRUE(d.waitForScene<HistoryScene>());
    std::string path = folders.here + "/three.pgn";
    plat::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(plat::kFileDroppedEvent, &path);
    d.advance(0.3f);
    OpenFileLayer* dropped = d.find<OpenFileLayer>();
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->getState(), OpenFileLayer::State::Games);
    EXPECT_EQ(dropped->getTableView()->numberOfCells(), 3);
    d.backKey();
    EXPECT_TRUE(d.waitUntil([&] { return d.find<OpenFileLayer>() == nullptr; }, 2));
    EXPECT_NE(d.scene<HistoryScene>(), nullptr);
}

TEST(FileActionsTest, TheFileListScrollsByWheelAndByDrag) {
    ScreenDriver d;
    Folders folders(d);
    const std::string one = gamesFile({{70, 67}});
    for (int i = 0; i < 20; ++i) writeFile(folders.downloads + "/game" + std::to_string(100 + i) + ".pgn", one);
    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);
    OpenFileLayer* list = openFileList(d);
    ASSERT_NE(list, nullptr);
    plat::TableView* table = list->getTableView();
    ASSERT_EQ(table->numberOfCells(), 20);
    const plat::Vec2 top = table->getContentOffset();
    const plat::Vec2 middle = table->convertToWorldSpace({table->getViewSize().width / 2, table->getViewSize().height / 2});
    d.wheel(middle, -3);
    settle(d, table);
    EXPECT_GT(table->getContentOffset().y, top.y);
    // A drag over a row scrolls and opens nothing.
    const plat::Vec2 scrolled = table->getContentOffset();
    d.drag(middle, middle + plat::Vec2(0, 200), 20);
    settle(d, table);
    EXPECT_NE(table->getContentOffset().y, scrolled.y);
    EXPECT_EQ(list->getState(), OpenFileLayer::State::Files);
    EXPECT_NE(d.find<OpenFileLayer>(), nullptr);
}
