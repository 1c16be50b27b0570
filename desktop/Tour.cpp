/*
 * Drives the game through a fixed list of screens and popups and saves one picture for each step
 * that is reached. runTour shows a new menu before a step, calls its reach function, lets the
 * scene settle, then draws and saves it. The reach functions act as a player would, through the
 * taps, drags and key presses of TourContext, and call into the game's data classes where a state
 * has to be prepared. Time is counted in simulated frames, so waits move the Director on instead
 * of the clock. Steps share the player's stored data (records, levels, coins, saved games), so
 * their order in the list matters.
 */
#include "desktop/Tour.h"

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/Player.h"
#include "Classes/popups/ConfirmQuitLayer.h"
#include "Classes/popups/PopupLayer.h"
#include "Classes/scenes/LevelScene.h"
#include "Classes/scenes/LoadingScene.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/popups/MoveListLayer.h"
#include "Classes/popups/PropsPurchaseLayer.h"
#include "Classes/popups/ReliveLayer.h"
#include "Classes/popups/SettingLayer.h"
#include "Classes/popups/ShopLayer.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/popups/ContinueLayer.h"
#include "Classes/popups/DrawOfferLayer.h"
#include "Classes/popups/GameOverLayer.h"
#include "Classes/popups/PauseLayer.h"
#include "Classes/popups/ReliveLayer.h"
#include "Classes/scenes/EditorScene.h"
#include "Classes/popups/GameFileLayer.h"
#include "Classes/popups/OpenFileLayer.h"
#include "Classes/scenes/GameFileExport.h"
#include "Classes/scenes/HistoryScene.h"
#include "Classes/scenes/ReplayScene.h"
#include "Classes/scenes/ReviewScene.h"
#include "Classes/scenes/StatisticsScene.h"
#include "platform/ui/TableView.h"
#include "platform/scene/Director.h"
#include "platform/ui/Sprite.h"
#include "platform/base/FileUtils.h"
#include "platform/bridge/Clipboard.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/Transition.h"

using namespace plat;

namespace {

// Began, moved and ended events carry the same id, so the dispatcher can treat them as one finger.
constexpr int kTouchId = 1;
// Simulated time between reaching a step and taking its picture. Steps may therefore return right
// after their last tap and leave the pop-in of the result to this pause.
constexpr float kSettleSeconds = 0.5f;

// Depth-first search that tests a node before its children, so a parent wins over its descendants
// and the first match ends the walk. A null root gives null, which lets callers search without
// checking that a scene is running.
Node* findIn(Node* node, const std::function<bool(Node*)>& pred) {
    if (!node) return nullptr;
    if (pred(node)) return node;
    // Sorting comes before the loop because the loop holds a reference into the child list, which
    // must not be reordered while it is walked. It also makes the first match follow the sorted
    // order of the siblings.
    node->sortAllChildren();
    for (const auto& child : node->getChildren())
        if (Node* found = findIn(child.get(), pred)) return found;
    return nullptr;
}

// Works from the menu only, where runTour starts a step. Success needs two things: the level scene
// is the running scene, and the root is no longer a transition. A tap sent while the screens still
// change could otherwise miss its row.
bool openLevelList(TourContext& t) {
    auto* menu = t.sceneAs<MenuScene>();
    if (!menu || !t.tap(menu->getStartButton(MenuScene::kTagVSAI))) return false;
    return t.waitUntil([&] { return t.sceneAs<LevelScene>() && !dynamic_cast<TransitionScene*>(
                                                                   Director::getInstance()->getRootScene()); });
}

// The row button of a level in the list, when its row is in view.
Node* levelRow(TourContext& t, int level) {
    // The name is shared by the row buttons and the tag tells the levels apart. For a row that is
    // scrolled out of view the result can be null, which tap turns into a failed step, so callers
    // first choose which level the list opens at.
    return t.find([level](Node* n) { return n->getName() == LevelScene::kRowButtonName && n->getTag() == level; });
}


// ---- records (history, replay, statistics) ----------------------------------------------------

// A short game, as (from, to) cell pairs from the start position: red mates in 13 plies.
const std::vector<int> kTourMate = {88, 69, 0, 9, 64, 1, 25, 43, 60, 51, 43, 37, 1, 37,
                                    7,  26, 70, 34, 27, 36, 34, 31, 9, 10, 37, 40};

// While one scene replaces another with an effect, the root scene is the transition and not the
// scene that sceneAs reports. Waiting for both keeps taps away from a screen that is still moving.
bool transitionDone() { return !dynamic_cast<TransitionScene*>(Director::getInstance()->getRootScene()); }

// Plays a two-player game through taps on the board and leaves it through the game-over
// popup, so the history holds a record written by the game itself.
bool playTwoPlayerGame(TourContext& t, const std::vector<int>& cells) {
    // Cells are numbered row by row from Black's side, nine to a row, so 88 is row 9, column 7
    // (h0) and 69 is row 7, column 6 (g2). The first pair of kTourMate is therefore the horse move
    // h0g2.
    if (!t.show(GameScene::create(GameScene::kModeTwoPlayers, 1))) return false;
    auto* game = t.sceneAs<GameScene>();
    if (!game || !t.waitUntil([&] { return !game->isStopped() && !game->isAnimating(); }, 10)) return false;
    // The help popup may or may not open with the game, so its absence is no failure. When it is
    // there it has to be closed, because the move loop waits for a game that is not paused and
    // board taps need a free board.
    if (Node* help = t.find([](Node* n) { return dynamic_cast<HelpLayer*>(n) != nullptr; })) {
        t.advance(0.3f);
        t.tap(static_cast<HelpLayer*>(help)->getCloseButton());
        t.advance(0.5f);
    }
    BoardView* board = game->getBoard();
    // A move is two taps, on the piece and then on its target. The bound i + 1 < size ignores an
    // odd cell at the end. Cell positions are local to the board layer, so they are converted to
    // world space, the space in which touches are sent.
    for (size_t i = 0; i + 1 < cells.size(); i += 2) {
        if (!t.waitUntil([&] { return !game->isAnimating() && !game->isPaused(); }, 5)) return false;
        t.tap(board->getBoardLayer()->convertToWorldSpace(BoardView::cellPosition(cells[i])));
        t.tap(board->getBoardLayer()->convertToWorldSpace(BoardView::cellPosition(cells[i + 1])));
    }
    // A finished game is recognised by two signs together, the stopped state and a node named
    // Back. The game scene is still showing on return; ensureRecords replaces it with the menu.
    return t.waitUntil([&] { return game->isStopped() && t.findByName("Back"); }, 10);
}

// A record of a game against the computer as the game scene writes it (header and moves
// encrypted), with moves that the engine accepted.
void storeComputerGame(int level, bool first, double blackTime, double redTime, const char* result, long long end,
                       const std::vector<int>& cells) {
    // Level 3 with the player first, times 312.4 and 287.9 and result "0" gives
    // "0|3|1|312.400000|287.900000|0|" followed by the end time. snprintf cuts a longer text at
    // the buffer size instead of writing past it.
    char header[160];
    std::snprintf(header, sizeof header, "0|%d|%d|%f|%f|%s|%lld", level, first ? 1 : 0, blackTime, redTime, result,
                  end);
    // The record is a list of two entries: the encrypted header, then a list of moves. Moves are
    // encrypted one at a time as "from,to", so the pair 88, 69 becomes the text "88,69" before
    // encryption. A reader needs the same order and the same split.
    ValueVector moves;
    for (size_t i = 0; i + 1 < cells.size(); i += 2)
        moves.emplace_back(CommonUtils::encrypt(std::to_string(cells[i]) + "," + std::to_string(cells[i + 1])));
    ValueVector record;
    record.emplace_back(CommonUtils::encrypt(header));
    record.emplace_back(std::move(moves));
    Player::recordGame(Value(std::move(record)));
}

// Needs the menu as the running scene. Helpers that first fill the history can call this directly
// afterwards, because ensureRecords either leaves the scene alone or ends on a new menu.
bool openHistory(TourContext& t) {
    auto* menu = t.sceneAs<MenuScene>();
    if (!menu || !t.tap(menu->getStartButton(MenuScene::kTagHistory))) return false;
    return t.waitUntil([&] { return t.sceneAs<HistoryScene>() && transitionDone(); });
}

// Fills the history once: a two-player mate played through taps, and games against the
// computer won, lost (as black) and drawn.
bool ensureRecords(TourContext& t) {
    // Four is what one filling makes: three stored games and one played. With that many already
    // stored, nothing is written or played again, so steps can call this freely and later ones pay
    // no cost.
    if (Player::getRecordGame().size() >= 4) return true;
    const long long now = static_cast<long long>(std::time(nullptr));
    // The two records with kTourMate both carry result "0" although the player wins the first and
    // loses the second: Red mates in both, and only the player's side differs. The result
    // therefore follows the colour that won, and "2" stands for the draw.
    storeComputerGame(3, true, 312.4, 287.9, "0", now - 86400 * 3, kTourMate);
    storeComputerGame(5, false, 95.0, 1830.5, "0", now - 86400, kTourMate);
    // Both rooks step forward and back, a0a1 a9a8 a1a0 a8a9, three times over. That makes 12 plies
    // that return to the start position after every fourth one. The end times and the order of the
    // calls both run from oldest to newest, so the game played below comes last and is the newest.
    storeComputerGame(2, true, 640.2, 702.7, "2", now - 7200,
                      {81, 72, 0, 9, 72, 81, 9, 0, 81, 72, 0, 9, 72, 81, 9, 0, 81, 72, 0, 9, 72, 81, 9, 0});
    if (!playTwoPlayerGame(t, kTourMate)) return false;
    // Playing the game left the game scene on screen. Callers go on to openHistory, which fails
    // unless the menu is running.
    return t.show(MenuScene::create());
}

// The replay of history row `row` (0 = newest), after `steps` taps on Next.
bool openReplay(TourContext& t, long row, int steps) {
    if (!ensureRecords(t) || !openHistory(t)) return false;
    auto* history = t.sceneAs<HistoryScene>();
    // A row that the table has no cell for gives null and fails the step, so the row asked for has
    // to be in view when the history opens. Right after the first filling, row 0 is the two-player
    // mate, row 1 the draw, row 2 the game as Black and row 3 the win.
    TableViewCell* cell = history->getTableView()->cellAtIndex(row);
    if (!cell) return false;
    // The search stays within this cell because the other rows have a button of the same name;
    // findByName would return the first one in the scene. If no child matches, the pointer stays
    // null and the tap below fails.
    Node* button = nullptr;
    for (const auto& child : cell->getChildren())
        if (child->getName() == "replayBtn") button = child.get();
    if (!t.tap(button) || !t.waitUntil([&] { return t.sceneAs<ReplayScene>() != nullptr; })) return false;
    auto* replay = t.sceneAs<ReplayScene>();
    // One tap on Next moves the replay by one ply, so 13 steps bring the 13-ply mate to its end.
    // The result of the wait is not used: after a second of animation the tap is sent anyway, and
    // a replay that falls short shows in the picture, not in the return value.
    for (int i = 0; i < steps; ++i) {
        t.waitUntil([&] { return !replay->isAnimating(); }, 1);
        t.tap(replay->getButton(2));
    }
    return t.waitUntil([&] { return !replay->isAnimating(); }, 1);
}

// The review of history row 0 (the two-player mate) from its replay.
bool openReview(TourContext& t) {
    // No steps are taken in the replay, so the review is opened from the start of the game. The
    // tap can follow at once because openReplay has already waited until nothing is animating.
    if (!openReplay(t, 0, 0) || !t.tap(t.findByName("reviewBtn"))) return false;
    return t.waitUntil([&] { return t.sceneAs<ReviewScene>() && transitionDone(); });
}


// ---- game files (export, open file, the replay's file popup) ----------------------------------

// The player's folders for the file steps, inside the tour's writable directory: documents
// with a file of three games, downloads with one game and a damaged file. Never the user's own.
bool useTourFolders() {
    // Points the two folder variables of the XDG user directories at the writable directory. This
    // is done on every call, before the check for existing files, because the environment lasts
    // only as long as the process while the files stay from one run to the next.
    const std::string base = FileUtils::getInstance()->getWritablePath();
    const std::string docs = base + "Documents", downloads = base + "Downloads";
    setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    setenv("XDG_DOWNLOAD_DIR", downloads.c_str(), 1);
    auto* files = FileUtils::getInstance();
    // The club file serves as the mark that the folders were filled before, and nothing is written
    // again. A change to the games below shows up only after the old file is removed.
    if (files->fileExists(downloads + "/club-night.pgn")) return true;
    files->createDirectory(docs);
    files->createDirectory(downloads);
    std::string three;
    // Red's name, Black's name and the move text. The three games end in a win, a draw and an open
    // result, so the list of games shows each kind of ending once. In the first one Red mates on
    // the fifth ply.
    const char* games[][3] = {{"Li Wei", "Chen Jie", "1. b2g2 d9e8 2. g2g6 b7g7 3. g6g9 1-0"},
                              {"Zhao Min", "Wang Fang", "1. h2e2 h9g7 2. h0g2 i9h9 3. i0h0 b9c7 1/2-1/2"},
                              {"Sun Hao", "Liu Yang", "1. c3c4 b9c7 2. b0c2 *"}};
    int round = 1;
    for (const auto& g : games) {
        // Games are written one after the other as tag pairs, a blank line, the moves and a blank
        // line, which is how PGN separates them. The round counter numbers them 1 to 3, and the
        // tag for the first player is Red where chess files say White.
        three += std::string("[Event \"Club night\"]\n[Round \"") + std::to_string(round++) + "\"]\n[Red \"" + g[0] +
                 "\"]\n[Black \"" + g[1] + "\"]\n[Date \"2026.12.01\"]\n\n" + g[2] + "\n\n";
    }
    // Both files go to the downloads folder. The damaged one has a zero byte after "1. h2e2", so
    // its length has to be given: a string built from the bare literal would end there, after 20
    // characters. The 27 bytes are the 26 characters and the literal's closing zero.
    return files->writeStringToFile(three, downloads + "/club-night.pgn") &&
           files->writeStringToFile(std::string("[Event \"x\"]\n\n1. h2e2\0 h9g7", 27), downloads + "/broken.pgn");
}

OpenFileLayer* openFileList(TourContext& t) {
    // The folders are set before the list is opened, so it finds the tour's files and not the
    // user's. The order of the rest is fixed too: ensureRecords may change the scene and ends on
    // the menu that openHistory needs.
    if (!useTourFolders() || !ensureRecords(t) || !openHistory(t) || !t.tap(t.findByName("openFileBtn"))) return nullptr;
    t.advance(0.3f);
    // The predicate has tested the type with dynamic_cast, so the static_cast is sound. A null
    // result stays null and tells the caller that no list opened.
    return static_cast<OpenFileLayer*>(t.find([](Node* n) { return dynamic_cast<OpenFileLayer*>(n) != nullptr; }));
}

// The row of the file list that shows the named file.
bool tapFileRow(TourContext& t, OpenFileLayer* list, const std::string& name) {
    // Relies on the table showing its rows in the order of getFiles, so the index in one is the
    // index in the other. An unknown name, or a row without a cell, returns false.
    for (size_t i = 0; i < list->getFiles().size(); ++i)
        if (list->getFiles()[i].name == name) return t.tap(list->getTableView()->cellAtIndex(static_cast<long>(i)));
    return false;
}

// The first game of the club file in the replay, stepped to its end.
bool openFileGame(TourContext& t) {
    OpenFileLayer* list = openFileList(t);
    if (!list || !tapFileRow(t, list, "club-night.pgn")) return false;
    t.advance(0.3f);
    // The list has now changed from files to the games inside the chosen file, in the same table,
    // so row 0 is the first game. The pause before it gives the popup time to make that change.
    if (!t.tap(list->getTableView()->cellAtIndex(0))) return false;
    if (!t.waitUntil([&] { return t.sceneAs<ReplayScene>() && transitionDone(); })) return false;
    return t.tap(t.findByName("lastBtn"));
}


// ---- game (board, effects, the game's popups) -------------------------------------------------

// A game scene in play: the start effect over and the first-time help closed. Fresh unless
// asked to continue: an earlier step may have left a game of this mode and level.
GameScene* startGame(TourContext& t, int mode, int level, bool fresh = true) {
    // An empty value overwrites the stored game under the key of this mode and level. Without it
    // the new scene could take up a game left by an earlier step, and the fixed moves would be
    // tapped on the wrong position. Steps that store a position themselves pass false.
    if (fresh) InfoUtils::getInstance()->setValueForKey("Game", GameScene::snapshotKey(mode, level), Value());
    if (!t.show(GameScene::create(mode, level))) return nullptr;
    auto* game = t.sceneAs<GameScene>();
    // The scene counts as stopped while its start effect runs. Ten simulated seconds are the
    // limit; on a timeout the result is null, which callers test before they use the game.
    if (!game || !t.waitUntil([&] { return !game->isStopped(); }, 10)) return nullptr;
    if (Node* help = t.find([](Node* n) { return dynamic_cast<HelpLayer*>(n) != nullptr; })) {
        t.advance(0.3f);
        t.tap(static_cast<HelpLayer*>(help)->getCloseButton());
        t.advance(0.5f);
    }
    return game;
}

// Taps (from, to) cell pairs on the board, each after the previous move has settled.
bool tapMoves(TourContext& t, GameScene* game, const std::vector<int>& cells) {
    BoardView* board = game->getBoard();
    for (size_t i = 0; i + 1 < cells.size(); i += 2) {
        // Three things can make the board deaf to a tap: a moving piece, an effect such as the
        // check sign, and a computer that is thinking. The wait covers them all before the pair is
        // tapped.
        if (!t.waitUntil([&] { return !game->isAnimating() && !board->isEffectPlaying() && !game->isThinking(); }, 10))
            return false;
        t.tap(board->getBoardLayer()->convertToWorldSpace(BoardView::cellPosition(cells[i])));
        t.tap(board->getBoardLayer()->convertToWorldSpace(BoardView::cellPosition(cells[i + 1])));
    }
    // True means that the taps were sent and the last animation ended, not that the moves were
    // accepted. Where the outcome counts, the caller looks at the moves, a popup or the position
    // afterwards.
    return t.waitUntil([&] { return !game->isAnimating(); }, 2);
}

// The player's central cannon (h2e2 as red, h7e7 as black, after the computer's first move),
// then the computer's answer: two moves on the board, whichever side the level gave the player.
bool playOpeningExchange(TourContext& t, GameScene* game) {
    // When the computer has Red it moves first, and the player's taps would count for nothing
    // before that. Exactly one move with nothing under way marks the player's turn. The limit of
    // 30 seconds leaves room for the engine's search.
    if (!game->isPlayerFirst() &&
        !t.waitUntil([&] { return game->getMoves().size() == 1 && !game->isAnimating() && !game->isThinking(); }, 30))
        return false;
    if (!tapMoves(t, game, game->isPlayerFirst() ? std::vector<int>{70, 67} : std::vector<int>{25, 22})) return false;
    // As Red the player moves and the computer answers, which makes 2 moves. As Black there is the
    // computer's first move, the player's and the answer, which makes 3. Waiting for the exact
    // count keeps the steps that follow from starting while the computer still thinks.
    const size_t expected = game->isPlayerFirst() ? 2 : 3;
    return t.waitUntil([&] { return game->getMoves().size() == expected && !game->isAnimating(); }, 30);
}

// Twenty plies of a two-player opening with captures and no end (checked through the engine).
const std::vector<int> kGameOpening = {60, 51, 25, 24, 87, 67, 29, 38, 86, 76, 1,  20, 70, 52, 7,  26, 52, 25, 2,  22,
                                       88, 69, 8,  7,  89, 88, 20, 39, 64, 37, 39, 56, 37, 28, 33, 42, 82, 63, 56, 39};

// The quickest mate (b2g2 d9e8 g2g6 b7g7 g6g9) and a check in three plies (b2b9 f9e8 h2h9).
const std::vector<int> kGameMate = {64, 69, 3, 13, 69, 33, 19, 24, 33, 6};
// Three plies end on Red's move, so it is Black who stands in check when the picture is taken: the
// second cannon goes from 70 (h2) to 7 (h9) on the back rank beside the first.
const std::vector<int> kGameCheck = {64, 1, 5, 13, 70, 7};

// Returns the first node of the given type in the running scene, or null. It is called again after
// each change and its result is not kept, since a popup may be gone by the next frame.
template <typename T>
T* findPopup(TourContext& t) {
    return static_cast<T*>(t.find([](Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
}

// A game under way at level 1 as the game stores it: the header and the "from,to" moves.
void storeLevelOneSnapshot(const char* header, std::initializer_list<const char*> moves) {
    // Same layout as a finished record, an encrypted header followed by a list of encrypted
    // "from,to" texts. The key uses mode 0 and level 1, so it matches only a game that is started
    // with that mode and level and with fresh set to false.
    ValueVector texts;
    for (const char* m : moves) texts.emplace_back(CommonUtils::encrypt(m));
    ValueVector record;
    record.emplace_back(CommonUtils::encrypt(header));
    record.emplace_back(std::move(texts));
    InfoUtils::getInstance()->setValueForKey("Game", GameScene::snapshotKey(0, 1), Value(std::move(record)));
}

// A game at level 1 lost to the computer (red, one move from mate in the stored game), the
// relive declined: the game-over popup against the computer.
bool lostComputerGame(TourContext& t) {
    // The third header field is 0, which gives the player Black. Four plies are stored, so Red is
    // to move, and the computer only has to find g6g9 (33 to 6), the last move of kGameMate. No
    // tap on the board is needed to lose.
    storeLevelOneSnapshot("0|1|0|48.0|75.0|0|0", {"64,69", "3,13", "69,33", "19,24"});
    if (!startGame(t, GameScene::kModeComputer, 1, false)) return false;
    // The wait covers the computer's search, the mating move and the end effect. The relive offer
    // comes before the result, so it must be declined, after its pop-in, for the game-over popup
    // to appear.
    if (!t.waitUntil([&] { return findPopup<ReliveLayer>(t) != nullptr; }, 30)) return false;
    t.advance(0.3f);
    if (!t.tap(findPopup<ReliveLayer>(t)->getCloseButton())) return false;
    return t.waitUntil([&] { return findPopup<GameOverLayer>(t) != nullptr; }, 3);
}


// The last shared picture ("share.png" in the writable directory) alone on a scene, scaled to
// fit, so the card a friend receives can be looked at too.
bool showSharedCard(TourContext& t, const std::string& copyName) {
    auto* files = FileUtils::getInstance();
    const std::string path = files->getWritablePath() + "share.png";
    // The game writes this file when a picture is shared. Callers delete it beforehand, so finding
    // it here proves that the share button has just produced it.
    if (!files->fileExists(path)) return false;
    // Images are cached by path: each card is shown from a copy of its own.
    const std::string copy = files->getWritablePath() + copyName;
    if (!files->writeStringToFile(files->readText(path), copy)) return false;
    auto scene = Scene::create();
    auto card = Sprite::create(copy);
    // A picture that could not be loaded is refused here, before its width is used as a divisor.
    if (!card || card->getContentSize().width <= 0) return false;
    const Size vs = scene->getContentSize(), cs = card->getContentSize();
    // The smaller of the two ratios keeps the whole card on screen, and 0.95 leaves a margin. A
    // card of 600 by 900 on a scene of 768 by 1024 has ratios 1.28 and 1.138, so it is scaled by
    // about 1.08 to roughly 649 by 973.
    card->setScale(std::min(vs.width / cs.width, vs.height / cs.height) * 0.95f);
    card->setPosition(vs.width / 2, vs.height / 2);
    scene->addChild(card);
    return t.show(scene);
}


// The pause popup over a game against the computer at level 1 after the opening exchange,
// popped in.
bool openComputerPause(TourContext& t) {
    // Returns with the popup fully in, so callers can tap its buttons at once. openPause below
    // ends with the tap on the pause button, and its callers let 0.3 seconds pass before they tap
    // inside the popup.
    auto* game = startGame(t, GameScene::kModeComputer, 1);
    if (!game || !playOpeningExchange(t, game)) return false;
    t.advance(2.5f);
    if (!t.tap(t.findByName("PauseButton"))) return false;
    t.advance(0.3f);
    return true;
}

bool openPause(TourContext& t) {
    auto* game = startGame(t, GameScene::kModeTwoPlayers, 1);
    // One move (b2e2) is enough to have a game under way, and it leaves Black to move. In the
    // two-player mode nobody answers, so the position stays as it is.
    if (!game || !tapMoves(t, game, {64, 67})) return false;
    t.advance(1);
    return t.tap(t.findByName("PauseButton"));
}

}  // namespace

// ---- TourContext ----------------------------------------------------------------------------

void TourContext::step(int frames) {
    // Passes the same frame length each time, whatever the real time taken. Animations and timers
    // therefore reach the same point in each run, on a slow machine as on a fast one.
    for (int i = 0; i < frames; ++i) Director::getInstance()->step(kFrame);
}

// Rounds to the nearest whole frame. If a frame were 1/60 of a second, 0.3 seconds would be 18
// frames; less than half a frame runs none.
void TourContext::advance(float seconds) { step(static_cast<int>(seconds / kFrame + 0.5f)); }

// The condition is tested before the first frame, so one that already holds costs no time. The
// limit counts simulated seconds, and after the last frame the condition gets a final test.
bool TourContext::waitUntil(const std::function<bool()>& cond, float maxSeconds) {
    const int frames = static_cast<int>(maxSeconds / kFrame + 0.5f);
    for (int i = 0; i <= frames; ++i) {
        if (cond()) return true;
        // Work done on other threads, such as a search, needs real time, while frames here can
        // pass much faster. With no function waiting for the main thread, a short sleep gives
        // those threads a chance before the simulated limit runs out.
        if (Director::getInstance()->getScheduler()->pendingFunctionCount() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        step();
    }
    return cond();
}

Scene* TourContext::scene() const { return Director::getInstance()->getRunningScene(); }

bool TourContext::show(const RefPtr<Scene>& next) {
    // Accepts null, so the result of a create call can be passed in directly and a failed creation
    // becomes a failed step.
    if (!next) return false;
    Director::getInstance()->replaceScene(next);
    Scene* wanted = next.get();
    // Three conditions have to meet: the scene is the current one, it has been entered, and it is
    // the root with no transition around it. The caller's reference in next keeps the scene alive
    // while the raw pointer is compared.
    return waitUntil([&] { return scene() == wanted && wanted->isRunning() &&
                                  Director::getInstance()->getRootScene() == wanted; },
                     2);
}

bool TourContext::addPopup(const RefPtr<Node>& popup) {
    if (!popup || !scene()) return false;
    // The high order puts the popup above the scene's own nodes. One frame then runs so that it
    // has been through an update before anyone searches or taps it.
    scene()->addChild(popup, 100);
    step();
    return true;
}

// Press and release fall in separate frames, and one more frame follows, so that what the press or
// the release sets off has run by the time the caller looks at the result.
void TourContext::tap(Vec2 p) {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    d->touchBegan(kTouchId, p);
    step();
    d->touchEnded(kTouchId, p);
    step();
}

// Taps the middle of the node, wherever its parents have placed it. A missing, hidden or inactive
// node returns false, so lookups can be passed in unchecked. True means only that the touch was
// sent: a popup lying above may have received it.
bool TourContext::tap(const Node* node) {
    if (!node || !node->isVisibleInTree() || !node->isRunning()) return false;
    const Size s = node->getContentSize();
    tap(node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
    return true;
}

void TourContext::drag(Vec2 from, Vec2 to, int steps) {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    d->touchBegan(kTouchId, from);
    step();
    // Moves the finger in equal parts, one per frame, and ends exactly on the target. With 4 steps
    // over 80 units the moves lie at 20, 40, 60 and 80. With 0 steps there is no division, and the
    // touch goes straight from start to end.
    for (int i = 1; i <= steps; ++i) {
        d->touchMoved(kTouchId, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        step();
    }
    d->touchEnded(kTouchId, to);
    step();
}

void TourContext::backKey() {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    // Press and release are sent together, before the frame runs, so handlers on either event are
    // served.
    d->keyPressed(KeyCode::KEY_BACK);
    d->keyReleased(KeyCode::KEY_BACK);
    step();
}

Node* TourContext::findByName(const std::string& name) const {
    return find([&](Node* n) { return n->getName() == name; });
}

// Searches below the running scene only. Without a running scene the result is null, as findIn
// accepts a null root.
Node* TourContext::find(const std::function<bool(Node*)>& pred) const { return findIn(scene(), pred); }

// ---- economy: shop, prop purchase, relive, settings, help -------------------------------------

namespace {

template <typename T>
T* findEconomyPopup(TourContext& t) {
    return static_cast<T*>(t.find([](Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
}

// The shop from the menu's coin button, its pop-in over.
ShopLayer* openShop(TourContext& t) {
    // Starts from the menu, where the coin button is. On any other screen the lookup gives null,
    // the tap fails and the step counts as not reached.
    if (!t.tap(t.findByName(MenuScene::kCoinButtonName))) return nullptr;
    t.advance(0.3f);
    return findEconomyPopup<ShopLayer>(t);
}

SettingLayer* openSettings(TourContext& t) {
    if (!t.tap(t.findByName(MenuScene::kSettingButtonName))) return nullptr;
    t.advance(0.3f);
    return findEconomyPopup<SettingLayer>(t);
}

// The player's data is changed by differences, so the wanted balance is turned into one: from
// 10000 to 150 the change is -9850. The balance is stored, so a step that depends on it sets it
// first.
void setCoins(int coins) { Player::changeCoins(coins - Player::getCoins()); }

// A game against the computer at level 1 in play (start effect over, first-time help closed),
// with a balance that buys every prop.
GameScene* economyGame(TourContext& t) {
    // The balance is set before the scene is made, so a step that left only 150 coins does not
    // affect this one. Unlike startGame, this does not clear a stored game: the popups shown above
    // it do not depend on the position.
    setCoins(10000);
    if (!t.show(GameScene::create(GameScene::kModeComputer, 1))) return nullptr;
    auto* game = t.sceneAs<GameScene>();
    if (!game || !t.waitUntil([&] { return !game->isStopped(); }, 10)) return nullptr;
    if (auto* help = findEconomyPopup<HelpLayer>(t)) {
        t.advance(0.3f);
        t.tap(help->getCloseButton());
        t.advance(0.5f);
    }
    return game;
}

// The purchase popup of a kind over a game, as the game opens it.
bool showPurchase(TourContext& t, int kind) {
    auto* game = economyGame(t);
    auto popup = PropsPurchaseLayer::create(kind);
    if (!game || !popup) return false;
    // The game is paused before the popup goes up, so its clocks and the computer do not run on
    // behind it. onClose undoes this. The lambda keeps a plain pointer, which holds because the
    // popup is a child of that same game scene.
    game->setPaused(true);
    popup->onClose = [game] { game->setPaused(false); };
    return t.addPopup(popup);
}

// The relive offer over a game, as the game opens it after a lost game.
ReliveLayer* showRelive(TourContext& t) {
    auto* game = economyGame(t);
    auto offer = ReliveLayer::create();
    if (!game || !offer) return nullptr;
    game->setPaused(true);
    offer->onClose = [game] { game->setPaused(false); };
    // Accepting the offer leaves the popup by another route than closing it, so both callbacks
    // have to resume the game.
    offer->onRelive = [game] { game->setPaused(false); };
    if (!t.addPopup(offer)) return nullptr;
    t.advance(0.3f);
    // The local reference ends here, but the scene holds the popup as its child, so the returned
    // pointer stays valid for as long as the popup is shown.
    return offer.get();
}

HelpLayer* openHelpFromSettings(TourContext& t) {
    SettingLayer* settings = openSettings(t);
    // The button is looked up in the settings panel and not in the whole scene, because other
    // nodes may bear the same short name.
    if (!settings || !t.tap(settings->getPanel()->getChildByName("Help"))) return nullptr;
    return findEconomyPopup<HelpLayer>(t);
}

// ---- the position editor ----------------------------------------------------------------------

// An ending with Black to move: the chariot and pawn against the horse.
const char* const kTourEnding = "3k5/4a4/4b4/9/2n6/6P2/9/9/4R4/4K4 b";

EditorScene* openEditor(TourContext& t) {
    auto* menu = t.sceneAs<MenuScene>();
    if (!menu || !t.tap(menu->getStartButton(MenuScene::kTagSetup))) return nullptr;
    // The editor may first ask whether to continue an earlier position. Declining gives the steps
    // the same start each time; without the question the branch is skipped.
    if (Node* prompt = t.findByName("ContinueNo")) t.tap(prompt);
    if (!t.waitUntil([&] { return t.sceneAs<EditorScene>() && transitionDone(); })) return nullptr;
    t.advance(0.3f);
    return t.sceneAs<EditorScene>();
}

void tapEditorCell(TourContext& t, EditorScene* editor, int cell) {
    BoardView* board = editor->getBoardView();
    t.tap(board->getBoardLayer()->convertToWorldSpace(BoardView::cellPosition(cell)));
}

// The editor on a cleared board with a general out of its palace and a tray piece chosen.
EditorScene* editorWithFault(TourContext& t) {
    EditorScene* editor = openEditor(t);
    if (!editor || !t.tap(t.findByName("clearBtn"))) return nullptr;
    // Choosing a tray piece and then tapping a cell places it. Capital letters are Red's pieces
    // and small ones Black's, as in FEN. The general on 40 (row 4, column 4) is outside the
    // palace, which is what makes the position unplayable for the steps that use it.
    t.tap(editor->getTrayButton('K'));
    tapEditorCell(t, editor, 85);  // e0, in the palace
    t.tap(editor->getTrayButton('k'));
    tapEditorCell(t, editor, 40);  // e5, outside Black's palace
    t.tap(editor->getTrayButton('R'));
    tapEditorCell(t, editor, 45);
    return editor;
}

bool pasteEnding(TourContext& t, EditorScene* editor) {
    // The text goes through the clipboard because that is where the paste button reads it. A null
    // editor is accepted and returns false, so openPlayPopup can pass its result on without a
    // check.
    setClipboardText(kTourEnding);
    return editor && t.tap(t.findByName("pasteBtn"));
}

// The ending pasted in the editor and its play popup open.
bool openPlayPopup(TourContext& t) {
    EditorScene* editor = openEditor(t);
    if (!pasteEnding(t, editor) || !t.tap(t.findByName("playBtn"))) return false;
    t.advance(0.4f);
    return true;
}

}  // namespace

// ---- the steps ------------------------------------------------------------------------------
// Append the entries of your screens and popups; keep each one short and self-contained.

const std::vector<TourStep>& tourSteps() {
    // Built on the first call and kept, so the returned reference stays valid. The list order is
    // part of the behaviour: history-empty needs a store without records, and the locked level
    // must come before the step that opens the levels. A new step should also work when it is run
    // on its own from the menu.
    static const std::vector<TourStep> steps = {
        // Shell: loading, menu, level list, popup base, toast.
        {"loading", [](TourContext& t) { return t.show(LoadingScene::create()); }},
        {"menu", [](TourContext& t) { return t.sceneAs<MenuScene>() != nullptr; }},
        {"popup-base",
         [](TourContext& t) { return t.addPopup(PopupLayer::create("Varnesh 象棋", 540, true)); }},
        {"toast-long",
         [](TourContext& t) {
             // The toast is given 4 seconds, longer than the settle pause, so it is still up when
             // the picture is taken.
             CommonUtils::showMsg("A long message wraps inside the toast: 一条很长的提示会在提示框里换行显示，"
                                  "and the panel grows with the text.",
                                  4);
             return true;
         }},
        {"menu-quit-question",
         [](TourContext& t) {
             t.backKey();
             return t.find([](Node* n) { return dynamic_cast<ConfirmQuitLayer*>(n) != nullptr; }) != nullptr;
         }},
        {"level-list-new", openLevelList},
        {"level-locked-toast",
         [](TourContext& t) {
             if (!openLevelList(t)) return false;
             // Relies on level 2 not having been opened yet. The tap then leaves the list in place
             // and brings up the toast.
             return t.tap(levelRow(t, 2));
         }},
        {"level-list-all-open-last-10",
         [](TourContext& t) {
             // Stores a win for each level except the last, since a win opens the level after it.
             // The chosen level is set as well, so that the list opens around level 10.
             for (int level = 1; level < LevelScene::kLevels; ++level) Player::savePlayInfo(level, true, false);
             Player::setLastChoiceLevel(10);
             return openLevelList(t);
         }},
        // Records: history list, delete confirmation, replay, statistics.
        {"history-empty",
         [](TourContext& t) { return Player::getRecordGame().empty() && openHistory(t); }},
        {"history-games", [](TourContext& t) { return ensureRecords(t) && openHistory(t); }},
        {"history-delete-confirm",
         [](TourContext& t) {
             if (!ensureRecords(t) || !openHistory(t)) return false;
             TableViewCell* cell = t.sceneAs<HistoryScene>()->getTableView()->cellAtIndex(1);
             // A null cell becomes an empty list, so the loop is skipped and the step fails. The
             // conditional makes a copy of the children, which keeps them alive while the tap is
             // handled inside the loop.
             for (const auto& child : cell ? cell->getChildren() : std::vector<RefPtr<Node>>{})
                 if (child->getName() == "deleteBtn") return t.tap(child.get());
             return false;
         }},
        {"replay-start", [](TourContext& t) { return openReplay(t, 0, 0); }},
        {"replay-middle", [](TourContext& t) { return openReplay(t, 0, 7); }},
        {"replay-mate", [](TourContext& t) {
             if (!openReplay(t, 0, 13)) return false;
             t.advance(0.3f);  // into the ending effect
             return true;
         }},
        {"replay-as-black", [](TourContext& t) { return openReplay(t, 2, 6); }},
        {"replay-end-flipped",
         [](TourContext& t) {
             return openReplay(t, 0, 0) && t.tap(t.findByName("lastBtn")) && t.tap(t.findByName("flipBtn"));
         }},
        {"replay-settings",
         [](TourContext& t) { return openReplay(t, 1, 2) && t.tap(t.findByName("pauseBtn")); }},
        {"history-export-toast",
         [](TourContext& t) {
             if (!useTourFolders() || !ensureRecords(t) || !openHistory(t)) return false;
             auto* history = t.sceneAs<HistoryScene>();
             TableViewCell* cell = history->getTableView()->cellAtIndex(0);
             // findIn starts at the cell, so only this row's button can match, at whatever depth
             // it sits.
             return cell && t.tap(findIn(cell, [](Node* n) { return n->getName() == "exportBtn"; }));
         }},
        {"history-open-file", [](TourContext& t) { return openFileList(t) != nullptr; }},
        {"history-open-file-refused",
         [](TourContext& t) {
             OpenFileLayer* list = openFileList(t);
             return list && tapFileRow(t, list, "broken.pgn");
         }},
        {"history-open-file-games",
         [](TourContext& t) {
             OpenFileLayer* list = openFileList(t);
             return list && tapFileRow(t, list, "club-night.pgn");
         }},
        {"replay-file-game", openFileGame},
        {"replay-file-popup", [](TourContext& t) { return openFileGame(t) && t.tap(t.findByName("fileBtn")); }},
        {"replay-file-copied",
         [](TourContext& t) {
             if (!openFileGame(t) || !t.tap(t.findByName("fileBtn"))) return false;
             t.advance(0.3f);
             return t.tap(t.findByName("copyFenBtn"));
         }},
        {"history-kept-game",
         [](TourContext& t) {
             if (!openFileGame(t) || !t.tap(t.findByName("fileBtn"))) return false;
             t.advance(0.3f);
             if (!t.tap(t.findByName("keepBtn"))) return false;
             t.advance(3.5f);
             return t.tap(t.findByName("backBtn")) &&
                    t.waitUntil([&] { return t.sceneAs<HistoryScene>() && transitionDone(); });
         }},
        {"replay-record-file-popup",
         [](TourContext& t) { return openReplay(t, 1, 2) && t.tap(t.findByName("fileBtn")); }},
        // The review of the newest game (the two-player mate): before it starts, under way,
        // done with the graph tapped at a move, and the hint shown as an arrow.
        {"review-choose", [](TourContext& t) { return openReview(t); }},
        {"review-running",
         [](TourContext& t) {
             if (!openReview(t)) return false;
             auto* review = t.sceneAs<ReviewScene>();
             // The depth is changed twice before the start so that the review takes longer. The
             // step has to catch it after position 4 has been searched and before it finishes; a
             // review that is already done makes it fail.
             t.tap(review->getDepthButton(true));
             t.tap(review->getDepthButton(true));
             t.tap(review->getActionButton());
             return t.waitUntil([&] { return review->getReview().positions.size() > 4 &&
                                             review->getReview().positions[4].searched; }, 60) &&
                    review->getState() == ReviewState::Running;
         }},
        {"review-done",
         [](TourContext& t) {
             if (!openReview(t)) return false;
             auto* review = t.sceneAs<ReviewScene>();
             // The review may open already finished, for example after an earlier run over the
             // same game, and then nothing is started. Otherwise up to 120 simulated seconds are
             // allowed for the search of the whole game.
             if (review->getState() != ReviewState::Done) {
                 t.tap(review->getActionButton());
                 if (!t.waitUntil([&] { return review->getState() == ReviewState::Done; }, 120)) return false;
             }
             // Taps the graph at the point of position 9 and checks that the board followed, which
             // tests the mapping in both directions.
             t.tap(review->getGraph()->worldPointOf(9));
             return review->getShown() == 9;
         }},
        {"game-hint-arrow",
         [](TourContext& t) {
             CommonUtils::setHintShowsArrow(true);
             auto* game = startGame(t, GameScene::kModeTwoPlayers, 1);
             // The result is kept in a variable instead of returned, so that the setting below is
             // put back to false on failure as well.
             const bool shown = game && tapMoves(t, game, {70, 67, 19, 22}) && t.tap(t.findByName("HintButton")) &&
                                t.waitUntil([&] { return game->getBoard()->getArrow() != nullptr; }, 30);
             CommonUtils::setHintShowsArrow(false);
             return shown;
         }},
        {"statistics",
         [](TourContext& t) {
             // Gives the statistics something to show when this step runs alone. With levels
             // already opened by earlier steps, the stored results are enough and only the draw
             // below is added.
             if (Player::getLevel() == 1) {  // a fresh store (the level list's steps did not run)
                 Player::savePlayInfo(1, true, false);
                 Player::savePlayInfo(1, false, false);
                 Player::savePlayInfo(2, true, false);
                 Player::savePlayInfo(2, false, false);
                 Player::savePlayInfo(2, true, false);
             }
             Player::savePlayInfo(3, false, true);
             auto* menu = t.sceneAs<MenuScene>();
             if (!menu || !t.tap(menu->getStartButton(MenuScene::kTagStatistics))) return false;
             return t.waitUntil([&] { return t.sceneAs<StatisticsScene>() && transitionDone(); });
         }},
        // Game: the scene at its start, in play with marks, a check, the computer playing red, and
        // the game's popups.
        {"game-start", [](TourContext& t) { return t.show(GameScene::create(GameScene::kModeComputer, 1)); }},
        {"game-mid-marks",
         [](TourContext& t) {
             auto* game = startGame(t, GameScene::kModeComputer, 1);
             if (!game || !playOpeningExchange(t, game)) return false;
             t.advance(2.5f);
             const int rook = game->isPlayerFirst() ? 81 : 0;  // the player's left-hand rook
             t.tap(game->getBoard()->getBoardLayer()->convertToWorldSpace(BoardView::cellPosition(rook)));
             // A selected piece proves that the tap reached the rook, and it brings up the marks
             // the picture is meant to show. Cell 81 is a0 on Red's side and cell 0 is a9 on
             // Black's.
             return game->getBoard()->getSelected() != nullptr;
         }},
        {"game-check",
         [](TourContext& t) {
             auto* game = startGame(t, GameScene::kModeTwoPlayers, 1);
             if (!game || !tapMoves(t, game, kGameCheck)) return false;
             // The check sign is an effect that goes away by itself, so it is looked for shortly
             // after the move.
             t.advance(0.1f);
             return t.findByName("check.csb") != nullptr;
         }},
        {"game-computer-red",
         [](TourContext& t) {
             Player::savePlayInfo(4, true, false);
             auto* game = startGame(t, GameScene::kModeComputer, 4);
             // Nobody taps the board in this step, so the one move can only come from the
             // computer. If the player had Red at this level, the wait would run out.
             return game && t.waitUntil([&] { return game->getMoves().size() == 1 && !game->isAnimating(); }, 30);
         }},
        {"game-over-two-players",
         [](TourContext& t) {
             auto* game = startGame(t, GameScene::kModeTwoPlayers, 1);
             if (!game || !tapMoves(t, game, kGameMate)) return false;
             if (!t.waitUntil([&] { return findPopup<GameOverLayer>(t) != nullptr; }, 5)) return false;
             t.advance(1);
             return true;
         }},
        {"game-over-computer",
         [](TourContext& t) {
             if (!lostComputerGame(t)) return false;
             t.advance(1);
             return true;
         }},
        {"game-over-draw",
         [](TourContext& t) {
             Player::savePlayInfo(2, false, true);
             auto* game = startGame(t, GameScene::kModeComputer, 2);
             // The popup is put up directly with the data of a draw, because a game without
             // captures would take far too many moves to play. The side and both times come from
             // the running game.
             if (!game || !t.addPopup(GameOverLayer::create({GameScene::kModeComputer, 2, game->isPlayerFirst(), false, false,
                                                                   game->getBlackTime(), game->getRedTime(),
                                                                   EndReason::NoCapture}))) return false;
             t.advance(1);
             return true;
         }},
        {"game-view",
         [](TourContext& t) {
             if (!lostComputerGame(t)) return false;
             t.advance(1);
             return t.tap(t.findByName("View"));
         }},
        {"game-continue",
         [](TourContext& t) {
             auto* game = startGame(t, GameScene::kModeComputer, 1);
             if (!game || !playOpeningExchange(t, game)) return false;
             // The exchange played above leaves a game in progress for level 1, and that is what
             // brings up the question whether to continue. The level is chosen here because
             // levelRow finds only rows in view.
             Player::setLastChoiceLevel(1);  // the list opens with level 1 in view
             if (!t.show(MenuScene::create()) || !openLevelList(t)) return false;
             if (!t.tap(levelRow(t, 1))) return false;
             return findPopup<ContinueLayer>(t) != nullptr;
         }},
        {"game-help-share-card",
         [](TourContext& t) {
             // Removes the picture of an earlier share. Otherwise showSharedCard could find the
             // old file and report success although the button did nothing.
             FileUtils::getInstance()->removeFile(FileUtils::getInstance()->getWritablePath() + "share.png");
             auto* game = startGame(t, GameScene::kModeTwoPlayers, 1);
             if (!game || !tapMoves(t, game, kGameCheck)) return false;
             t.advance(2);
             if (!t.tap(t.findByName("HelpButton"))) return false;
             t.step(2);
             return showSharedCard(t, "tour-help-card.png");
         }},
        {"game-over-share-card",
         [](TourContext& t) {
             FileUtils::getInstance()->removeFile(FileUtils::getInstance()->getWritablePath() + "share.png");
             if (!lostComputerGame(t)) return false;
             t.advance(1);
             if (!t.tap(t.findByName("Flaunt"))) return false;
             t.step(2);
             return showSharedCard(t, "tour-result-card.png");
         }},
        {"game-pause", openPause},
        // Ending a game by decision: the pause popup's draw offer and resignation.
        {"game-resign-confirm",
         [](TourContext& t) {
             if (!openPause(t)) return false;
             t.advance(0.3f);
             return t.tap(t.findByName("ResignButton"));
         }},
        {"game-over-resigned",
         [](TourContext& t) {
             if (!openComputerPause(t)) return false;
             if (!t.tap(t.findByName("ResignButton"))) return false;
             if (!t.tap(t.findByName("ResignConfirm"))) return false;
             if (!t.waitUntil([&] { return findPopup<GameOverLayer>(t) != nullptr; }, 3)) return false;
             t.advance(1);
             return true;
         }},
        {"game-draw-offer-answer",
         [](TourContext& t) {
             if (!openPause(t)) return false;
             t.advance(0.3f);
             return t.tap(t.findByName("OfferDrawButton")) && t.tap(t.findByName("DrawOfferConfirm"));
         }},
        {"game-draw-offer-computer",
         [](TourContext& t) {
             if (!openComputerPause(t)) return false;
             return t.tap(t.findByName("OfferDrawButton"));
         }},
        {"game-draw-declined",
         [](TourContext& t) {
             // The computer, a rook up after a free capture (i0i1 a9a8 i1h1 h7xh1), declines.
             storeLevelOneSnapshot("0|1|1|48.0|75.0|0|0", {"89,80", "0,9", "80,79", "25,79"});
             auto* game = startGame(t, GameScene::kModeComputer, 1, false);
             if (!game) return false;
             t.advance(2.5f);
             if (!t.tap(t.findByName("PauseButton"))) return false;
             t.advance(0.3f);
             if (!t.tap(t.findByName("OfferDrawButton")) || !t.tap(t.findByName("DrawOfferConfirm"))) return false;
             // The offer is asked and then answered after some thought, so the end is recognised
             // by both popups having gone.
             return t.waitUntil([&] { return findPopup<PauseLayer>(t) == nullptr && findPopup<DrawOfferLayer>(t) == nullptr; }, 10);
         }},
        {"game-over-agreed-draw",
         [](TourContext& t) {
             if (!openPause(t)) return false;
             t.advance(0.3f);
             // Both sides of a two-player game sit at the same screen: the first two taps make and
             // confirm the offer, the third accepts it for the other player.
             if (!t.tap(t.findByName("OfferDrawButton")) || !t.tap(t.findByName("DrawOfferConfirm")) ||
                 !t.tap(t.findByName("DrawAccept")))
                 return false;
             if (!t.waitUntil([&] { return findPopup<GameOverLayer>(t) != nullptr; }, 3)) return false;
             t.advance(1);
             return true;
         }},
        {"game-restart-confirm",
         [](TourContext& t) {
             if (!openPause(t)) return false;
             t.advance(0.3f);
             return t.tap(t.findByName("RestartButton"));
         }},
        // The moves in the game: the strip (portrait) or the side list (wide), and the whole list.
        {"game-moves",
         [](TourContext& t) {
             auto* game = startGame(t, GameScene::kModeTwoPlayers, 1);
             return game && tapMoves(t, game, kGameOpening);
         }},
        {"game-move-list",
         [](TourContext& t) {
             auto* game = startGame(t, GameScene::kModeTwoPlayers, 1);
             if (!game || !tapMoves(t, game, kGameOpening)) return false;
             t.advance(1);
             // In the wide layout the list is beside the board; the popup is the portrait's.
             Node* all = game->getAllMovesButton();
             if (all && all->isVisibleInTree()) return t.tap(all) && findPopup<MoveListLayer>(t) != nullptr;
             return t.addPopup(MoveListLayer::create(game->getShownMoves()));
         }},
        {"replay-speed",
         [](TourContext& t) {
             // Two taps on the speed button move it on from its first setting, and the playback is
             // started last so that it runs at the new speed.
             return openReplay(t, 0, 3) && t.tap(t.findByName("speedBtn")) && t.tap(t.findByName("speedBtn")) &&
                    t.tap(t.findByName("autoBtn"));
         }},
        // Economy: the shop's two tabs and a refused exchange, the prop purchase of each kind,
        // the relive offer, the settings (switches on and off) and the help.
        {"shop-coins", [](TourContext& t) { return openShop(t) != nullptr; }},
        {"shop-props",
         [](TourContext& t) {
             ShopLayer* shop = openShop(t);
             return shop && t.tap(shop->getTabButtons()[ShopLayer::kTabProps]);
         }},
        {"shop-too-few-coins",
         [](TourContext& t) {
             // The balance is set before the shop opens and is meant to be too low for the
             // exchange tried below. It stays that low until another step sets it.
             setCoins(150);
             ShopLayer* shop = openShop(t);
             if (!shop || !t.tap(shop->getTabButtons()[ShopLayer::kTabProps])) return false;
             return t.tap(t.findByName("buyHint"));
         }},
        {"purchase-undo", [](TourContext& t) { return showPurchase(t, PropsPurchaseLayer::kKindUndo); }},
        {"purchase-hint",
         [](TourContext& t) {
             // Through the game's Hint button with no hint left.
             auto* game = economyGame(t);
             if (!game) return false;
             // Adding the negative of the stock brings it to exactly zero, whatever earlier steps
             // left. The Hint button then has nothing to use and leads to the purchase.
             Player::changeHints(-Player::getHints());
             return t.tap(game->getPropButton(GameScene::kPropHint)) &&
                    findEconomyPopup<PropsPurchaseLayer>(t) != nullptr;
         }},
        {"purchase-relive", [](TourContext& t) { return showPurchase(t, PropsPurchaseLayer::kKindRelive); }},
        {"relive",
         [](TourContext& t) {
             // Sets the stock to exactly 2: from 5 the change is -3, from 0 it is 2.
             Player::changeRelives(2 - Player::getRelives());
             return showRelive(t) != nullptr;
         }},
        {"relive-none-left-purchase",
         [](TourContext& t) {
             Player::changeRelives(-Player::getRelives());
             ReliveLayer* offer = showRelive(t);
             return offer && t.tap(offer->getPanel()->getChildByName("relive")) &&
                    findEconomyPopup<PropsPurchaseLayer>(t) != nullptr;
         }},
        {"settings", [](TourContext& t) { return openSettings(t) != nullptr; }},
        {"settings-switched-off",
         [](TourContext& t) {
             SettingLayer* settings = openSettings(t);
             if (!settings) return false;
             // One tap turns a switch over, so the step relies on all four being on when it
             // starts. For the same reason they are restored afterwards: a second run would
             // otherwise switch them on.
             for (const char* name : {"Music", "Sound", "Mark", SettingLayer::kThinkSwitchName})
                 if (!t.tap(settings->getPanel()->getChildByName(name))) return false;
             t.advance(0.3f);
             // Back on for the steps that follow.
             CommonUtils::setMusicAvailable(true);
             CommonUtils::setSoundAvailable(true);
             CommonUtils::setMarkAvailable(true);
             CommonUtils::setThinkOnMyTime(true);
             return true;
         }},
        {"help", [](TourContext& t) { return openHelpFromSettings(t) != nullptr; }},
        {"editor-start", [](TourContext& t) { return openEditor(t) != nullptr; }},
        {"editor-empty",
         [](TourContext& t) {
             EditorScene* editor = openEditor(t);
             return editor && t.tap(t.findByName("clearBtn"));
         }},
        {"editor-refused", [](TourContext& t) { return editorWithFault(t) != nullptr; }},
        {"editor-refused-toast",
         [](TourContext& t) {
             EditorScene* editor = editorWithFault(t);
             return editor && t.tap(t.findByName("playBtn"));
         }},
        {"editor-pasted-ending",
         [](TourContext& t) {
             EditorScene* editor = openEditor(t);
             if (!pasteEnding(t, editor)) return false;
             t.advance(2);  // the toast goes
             return t.tap(editor->getTrayButton('n'));
         }},
        {"editor-play-popup", openPlayPopup},
        {"editor-play-popup-two-players",
         [](TourContext& t) { return openPlayPopup(t) && t.tap(t.findByName("vsPlayerBtn")); }},
        {"editor-game",
         [](TourContext& t) {
             if (!openPlayPopup(t) || !t.tap(t.findByName("playPositionBtn"))) return false;
             auto* game = t.sceneAs<GameScene>();
             // The game scene replaces the editor during this wait, so the pointer is fetched
             // again on each test and stays null until the new scene runs. After success it points
             // to the running game.
             if (!t.waitUntil([&] { return (game = t.sceneAs<GameScene>()) && !game->isStopped(); }, 10)) return false;
             if (Node* help = t.find([](Node* n) { return dynamic_cast<HelpLayer*>(n) != nullptr; })) {
                 t.advance(0.3f);
                 t.tap(static_cast<HelpLayer*>(help)->getCloseButton());
             }
             // The pasted ending has Black to move and the board is not tapped, so the single move
             // awaited here is the computer's. It shows that the game took over the side to move
             // from the position.
             return t.waitUntil([&] { return game->getMoves().size() == 1 && !game->isAnimating(); }, 15);
         }},
        {"replay-play-here",
         [](TourContext& t) {
             if (!openReplay(t, 0, 7)) return false;
             return t.tap(t.findByName("playHereBtn"));
         }},
        {"help-end",
         [](TourContext& t) {
             if (!openHelpFromSettings(t)) return false;
             // Upwards across the help's text, which stands in the middle of any screen height.
             const float middle = t.scene()->getContentSize().height / 2;
             // A drag covers 800 units in 6 moves of about 133 each, and the four together 3200,
             // enough to bring the text to its end. The pause that follows lets the scrolling come
             // to rest before the picture.
             for (int i = 0; i < 4; ++i) t.drag({384, middle - 380}, {384, middle + 420}, 6);
             t.advance(1.5f);
             return true;
         }},
    };
    return steps;
}

// ---- running --------------------------------------------------------------------------------

int runTour(const std::string& dir, const std::vector<std::string>& only) {
    // Returns the number of steps that failed, so 0 means that each chosen picture was made. A
    // failure is reported and the loop goes on with the next step, so one broken screen does not
    // cost the remaining pictures.
    Director* director = Director::getInstance();
    TourContext t;
    int failed = 0, made = 0;
    for (const TourStep& s : tourSteps()) {
        bool wanted = only.empty();
        // rfind with position 0 matches only at the start of the name. "game-over" therefore
        // selects game-over-draw and game-over-computer but not game-view. Without any prefix the
        // whole tour runs.
        for (const auto& prefix : only) wanted = wanted || std::string(s.name).rfind(prefix, 0) == 0;
        if (!wanted) continue;
        // The new menu gives each step the same starting screen, whatever the one before left
        // open. It does not reset the stored data. The menu is shown first because the reach
        // functions look for its buttons.
        if (!t.show(MenuScene::create()) || !s.reach(t)) {
            std::fprintf(stderr, "tour: %s cannot be reached\n", s.name);
            ++failed;
            continue;
        }
        t.advance(kSettleSeconds);
        // The scene is drawn once more after the settle time, so the saved picture shows the final
        // state of the last frame.
        director->drawScene();
        const std::string path = dir + "/" + s.name + ".png";
        if (!director->getRenderer() || !director->getRenderer()->saveScreenshot(path)) {
            std::fprintf(stderr, "tour: cannot save %s\n", path.c_str());
            ++failed;
            continue;
        }
        ++made;
        std::printf("tour: %s\n", path.c_str());
    }
    std::printf("tour: %d pictures in %s\n", made, dir.c_str());
    return failed;
}
