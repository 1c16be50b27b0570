#include "tests/stress/RandomPlay.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "Classes/notation/GameEnding.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/data/GameInPlay.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/data/StoredRecord.h"
#include "Classes/engine/facade.h"
#include "Classes/engine/position.h"
#include "Classes/engine/pregen.h"
#include "Classes/notation/PositionCheck.h"
#include "Classes/popups/ConfirmDeleteLayer.h"
#include "Classes/popups/PopupLayer.h"
#include "Classes/popups/PropsPurchaseLayer.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/HistoryScene.h"
#include "Classes/scenes/LevelScene.h"
#include "Classes/scenes/LoadingScene.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/scenes/ReplayScene.h"
#include "Classes/scenes/ReviewScene.h"
#include "Classes/scenes/StatisticsScene.h"
#include "platform/base/FileUtils.h"
#include "platform/bridge/DesktopJavaSide.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scheduler.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "tests/screens/driver/ScreenDriver.h"

using namespace plat;

namespace {

std::string className(const void* object, const std::type_info& type) {
    (void)object;
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

// Whether the design point p falls on the node's content.
bool hits(const Node* node, Vec2 p) {
    if (!node || !node->isVisibleInTree() || !node->isRunning()) return false;
    const Vec2 local = node->convertToNodeSpace(p);
    const Size s = node->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= s.width && local.y <= s.height;
}

bool isPopup(Node* n) { return dynamic_cast<PopupLayer*>(n) || dynamic_cast<PropsPurchaseLayer*>(n); }

bool popupClosing(Node* n) {
    auto* p = dynamic_cast<PopupLayer*>(n);
    return p && p->isClosing();
}

// "a,b" with two board cells, or false.
bool parseMove(const std::string& text, int& from, int& to) {
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d,%d%c", &from, &to, &extra) != 2) return false;
    return from >= 0 && from < BoardView::kCells && to >= 0 && to < BoardView::kCells;
}

bool endsGame(epresult r) { return r >= ep_mate && r <= ep_draw; }

// Replays a stored game's move texts with the engine's rules on a position of its own. For a
// finished game (finished) the last move must decide it and nothing may follow a deciding move;
// an interrupted game must not contain a deciding move. The result field of a finished game's
// header (0 red won, 1 black won, 2 draw) must match the rules' verdict.
bool replayRecord(const Value& record, bool finished, std::string& why) {
    // A game from a set-up position carries its start in a third entry.
    if (!stored_record::hasRecordShape(record)) {
        why = "not a list of a header and moves (and the additions of a set-up game)";
        return false;
    }
    const auto& parts = record.asValueVector();
    // Only a finished game, or the snapshot of a set-up game, has the third entry.
    if (parts.size() == 3 && !finished && !stored_record::hasStartFen(record)) {
        why = "a third entry in a snapshot that is not of a set-up game";
        return false;
    }
    if (parts[0].getType() != Value::Type::STRING || parts[1].getType() != Value::Type::VECTOR) {
        why = "header or moves of the wrong type";
        return false;
    }
    const std::string header = CommonUtils::decrypt(parts[0].asString());
    std::vector<std::string> fields;
    std::stringstream in(header);
    for (std::string f; std::getline(in, f, '|');) fields.push_back(f);
    // A finished game has eight: the last is its end reason. A snapshot has seven, and so has a
    // game kept from a file (mode 2): its moves follow the rules, but the file decides its end.
    const bool kept = finished && !fields.empty() && fields[0] == "2";
    if (kept && fields.size() == 7) fields.push_back("");
    if (fields.size() != (finished ? 8u : 7u)) {
        why = "header \"" + header + "\" does not have " + (finished ? "eight" : "seven") + " fields";
        return false;
    }
    const EndReason decided = finished ? endReasonOfWord(fields[7]) : EndReason::None;
    const bool byDecision = decided == EndReason::Resignation || decided == EndReason::Agreement;
    auto pos = std::make_unique<PositionStruct>();
    const std::string startFen = stored_record::readStartFen(record);
    if (stored_record::hasStartFen(record)) {
        SetupBoard board;
        std::string error;
        if (!setupOfFen(startFen, board, error) || !checkSetup(board).ok()) {
            why = "start position \"" + startFen + "\" cannot arise";
            return false;
        }
    }
    pos->FromFen(startFen.empty() ? cszStartFen : startFen.c_str());
    const bool blackFirst = pos->sdPlayer == 1;
    const auto& moves = parts[1].asValueVector();
    epresult last = ep_none;
    for (size_t i = 0; i < moves.size(); ++i) {
        int from = -1, to = -1;
        const std::string text =
            moves[i].getType() == Value::Type::STRING ? CommonUtils::decrypt(moves[i].asString()) : std::string();
        if (!parseMove(text, from, to)) {
            why = "move " + std::to_string(i) + " \"" + text + "\" does not decrypt to two cells";
            return false;
        }
        if (endsGame(last)) {
            why = "move " + std::to_string(i) + " follows the deciding move";
            return false;
        }
        const int mv = MOVE(COORD_XY(from % 9 + 3, from / 9 + 3), COORD_XY(to % 9 + 3, to / 9 + 3));
        last = tavrin::play(*pos, mv);
        if (last == ep_illegal || last == ep_none) {
            why = "move " + std::to_string(i) + " (" + text + ") breaks the rules";
            return false;
        }
        // A decided game is recorded whichever way the player leaves it, never stored to continue.
        if (!finished && endsGame(last)) {
            why = "interrupted game holds the deciding move " + std::to_string(i);
            return false;
        }
    }
    if (finished && byDecision) {
        // Resigned or drawn by agreement: no move decided it, and the result goes with the reason.
        if (endsGame(last) || !endReasonFits(decided, fields[5] == "0" ? 0 : fields[5] == "1" ? 1 : fields[5] == "2" ? 2 : -1)) {
            why = "game ended by " + fields[7] + " with result " + fields[5] + (endsGame(last) ? " after a deciding move" : "");
            return false;
        }
    } else if (kept) {
        // Nothing to check against: a kept game may end anywhere, with any result the file gave.
    } else if (finished) {
        if (!endsGame(last)) {
            why = "finished game of " + std::to_string(moves.size()) + " moves is not decided by its last move";
            return false;
        }
        if (fields[7] != endReasonWord(endReasonAfter(*pos, last))) {
            why = "end reason \"" + fields[7] + "\" but the last move shows \"" +
                  endReasonWord(endReasonAfter(*pos, last)) + "\"";
            return false;
        }
        const size_t n = moves.size() + (blackFirst ? 1 : 0);
        const bool blackWon = (last == ep_mate && n % 2 == 0) || last == ep_black_win;
        const std::string expected = last == ep_draw ? "2" : blackWon ? "1" : "0";
        if (fields[5] != expected) {
            why = "header result " + fields[5] + " but the rules say " + expected;
            return false;
        }
    } else if (moves.empty()) {
        why = "interrupted game without moves";
        return false;
    }
    return true;
}

}  // namespace

RandomPlay::RandomPlay(RandomPlayOptions options) : options_(options), rng_(options.seed) {
    // The tables of the rules, for the replays of stored games (the facade fills them again at
    // each start; they never change).
    PreGenInit();
}

RandomPlay::~RandomPlay() = default;

int RandomPlay::below(int n) { return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

bool RandomPlay::chance(double percent) {
    return static_cast<double>(rng_() % 1000000) < percent * 10000;
}

Vec2 RandomPlay::randomPoint() {
    const Size s = Director::getInstance()->getVisibleSize();
    return Vec2(static_cast<float>(below(static_cast<int>(s.width))), static_cast<float>(below(static_cast<int>(s.height))));
}

void RandomPlay::fail(const std::string& why) {
    if (!result_.ok) return;
    result_.ok = false;
    char head[96];
    std::snprintf(head, sizeof head, "seed %llu, event %ld: ", static_cast<unsigned long long>(options_.seed),
                  current_);
    result_.failure = head + why;
}

RandomPlayResult RandomPlay::run() {
    DriverOptions d;
    {
        std::mt19937_64 pick(options_.seed ^ 0x5eedULL);
        d.language = pick() % 2 ? "zh" : "en";
        if (pick() % 3 == 0) d.frameSize = Size(768, 1663);
    }
    driver_ = std::make_unique<ScreenDriver>(d);
    if (!driver_->launched()) {
        fail("the launch failed");
        return result_;
    }
    exitsSeen_ = driver_->exitRequests();
    lastRecordCount_ = static_cast<long>(Player::getRecordGame().size());
    std::string why;
    noteEndedGames();
    checkPlayedCounts(why);
    for (current_ = 1; current_ <= options_.events && result_.ok; ++current_) {
        event(current_);
        ++result_.events;
        if (!result_.ok) break;
        noteEndedGames();
        noteScreens();
        if (current_ % kCheckEvery == 0) {
            if (!checkRecordCount(why)) fail(why);
        }
        if (driver_->exitRequests() != exitsSeen_) {
            ++result_.exitRequests;
            restart("the program asked to leave");
        }
    }
    if (result_.ok) {
        current_ = options_.events;
        if (!escapeToMenu(why)) fail(why);
        else restart("end of the stream");
    }
    driver_.reset();
    return result_;
}

void RandomPlay::event(long) {
    // In a game under way the player mostly plays: the games then end, and the screens of a
    // game's end (and the history of finished games) are reached too.
    GameScene* game = driver_->scene<GameScene>();
    const bool inPlay = game && !game->isStopped() && !driver_->inTransition() &&
                        driver_->findAll([](Node* n) { return isPopup(n); }).empty();
    // A third of the games the player plays out with hardly anything else between the moves.
    if (game != lastGame_) {
        lastGame_ = game;
        focused_ = game && below(3) == 0;
    }
    const int r = inPlay && below(100) < (focused_ ? 97 : 60) ? 500 : below(1000);
    bool wait = true;
    if (r < 450) {
        tapControl();
    } else if (r < 650) {
        boardMove();
    } else if (r < 760) {
        randomTap();
    } else if (r < 840) {
        randomDrag();
    } else if (r < 880) {
        // The back key on the menu leaves the app (a restart here): most players press it less.
        if (driver_->scene<MenuScene>() && below(4) != 0) randomTap();
        else driver_->backKey();
    } else if (r < 900) {
        // Taps straight after the last event, while the computer may still be thinking.
        wait = false;
        randomTap();
    } else if (r < 930) {
        background();
    } else if (r < 930 + options_.restartPercent * 10) {
        restart("random");
    } else if (r < 930 + (options_.restartPercent + options_.escapePercent) * 10) {
        std::string why;
        if (!escapeToMenu(why)) fail(why);
    } else {
        // The player waits: animations end, the computer answers, clocks run.
        driver_->step(30 + below(150));
    }
    if (result_.ok) settle(wait);
}

void RandomPlay::settle(bool waitForWorkers) {
    driver_->step(1 + below(30));
    if (!waitForWorkers) return;
    // A review keeps the engine's worker busy for as long as it runs, by design: the stream goes
    // on meanwhile, as the player can.
    if (ReviewScene* review = driver_->scene<ReviewScene>(); review && review->getState() == ReviewState::Running) return;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    const bool idle = driver_->waitUntil(
        [&] {
            GameScene* game = driver_->scene<GameScene>();
            return !tavrin::busy() && scheduler->pendingFunctionCount() == 0 && (!game || !game->isThinking());
        },
        30);
    if (!idle) fail("the computer did not answer within 30 s of frames");
    DesktopJavaSide::shared().waitForSponsor();
    driver_->step();
}

// A tap on one of the controls a player sees: a visible, enabled button or switch, or a row of
// a list, whose centre is on the screen and not under a popup above it.
void RandomPlay::tapControl() {
    const Size screen = Director::getInstance()->getVisibleSize();
    std::vector<Node*> all = driver_->findAll([&](Node* n) {
        if (!n->isVisibleInTree() || !n->isRunning()) return false;
        if (auto* c = dynamic_cast<Control*>(n)) {
            if (!c->isEnabled()) return false;
        } else if (!dynamic_cast<TableViewCell*>(n)) {
            return false;
        }
        const Vec2 p = ScreenDriver::centerOf(n);
        return p.x >= 0 && p.y >= 0 && p.x <= screen.width && p.y <= screen.height;
    });
    // Only the controls of the topmost popup can be touched while one is open.
    std::vector<Node*> popups = driver_->findAll([](Node* n) { return isPopup(n) && !popupClosing(n); });
    if (!popups.empty()) {
        Node* top = popups.back();
        std::vector<Node*> inside;
        for (Node* n : all)
            for (Node* p = n; p; p = p->getParent())
                if (p == top) {
                    inside.push_back(n);
                    break;
                }
        all.swap(inside);
    }
    if (all.empty()) {
        randomTap();
        return;
    }
    Node* target = all[below(static_cast<int>(all.size()))];
    const Vec2 p = ScreenDriver::centerOf(target);
    auto* confirm = dynamic_cast<ConfirmDeleteLayer*>(driver_->find<ConfirmDeleteLayer>());
    if (confirm && !confirm->isClosing() && hits(driver_->findByName("confirmBtn", confirm), p)) {
        ++pendingDeletes_;
        ++result_.deletesTapped;
    }
    driver_->tap(p);
}

// On a game board: a piece of the side to move and one of its targets (some refused by the
// rules), by two taps or a drag; elsewhere a tap at a random point.
void RandomPlay::boardMove() {
    GameScene* game = driver_->scene<GameScene>();
    BoardView* board = game ? game->getBoard() : driver_->find<BoardView>();
    if (!board || !board->isVisibleInTree()) {
        randomTap();
        return;
    }
    auto point = [&](int cell) { return board->getBoardLayer()->convertToWorldSpace(BoardView::cellPosition(cell)); };
    std::vector<std::pair<int, int>> moves;
    if (game && !tavrin::busy()) {
        for (int cell = 0; cell < BoardView::kCells; ++cell) {
            for (int mv : tavrin::allmoves(cell % 9, cell / 9)) {
                int c1, r1, c2, r2;
                tavrin::mvinboard(mv, c1, r1, c2, r2);
                moves.emplace_back(r1 * 9 + c1, r2 * 9 + c2);
            }
        }
    }
    if (moves.empty() || below(5) == 0) {
        driver_->tap(point(below(BoardView::kCells)));
        return;
    }
    ++result_.movesTried;
    // Half of the time a capture when there is one: games end sooner.
    std::vector<std::pair<int, int>> captures;
    for (const auto& m : moves)
        if (board->pieceAt(m.second)) captures.push_back(m);
    if (!captures.empty() && below(2) == 0) moves.swap(captures);
    const auto [from, to] = moves[below(static_cast<int>(moves.size()))];
    // Both points now: the first touch may already leave the scene.
    const Vec2 a = point(from), b = point(to);
    if (below(4) == 0) {
        driver_->drag(a, b, 2 + below(10));
    } else {
        driver_->tap(a);
        driver_->step(below(10));
        driver_->tap(b);
    }
}

void RandomPlay::randomTap() {
    const Vec2 p = randomPoint();
    auto* confirm = driver_->find<ConfirmDeleteLayer>();
    if (confirm && !confirm->isClosing() && hits(driver_->findByName("confirmBtn", confirm), p)) {
        ++pendingDeletes_;
        ++result_.deletesTapped;
    }
    driver_->tap(p);
}

void RandomPlay::randomDrag() {
    const Vec2 from = randomPoint();
    Vec2 to = randomPoint();
    // Half of the drags are the vertical swipes that scroll lists.
    if (below(2) == 0) to.x = from.x;
    auto* confirm = driver_->find<ConfirmDeleteLayer>();
    if (confirm && !confirm->isClosing() && hits(driver_->findByName("confirmBtn", confirm), to)) {
        ++pendingDeletes_;
        ++result_.deletesTapped;
    }
    if (below(5) == 0) {
        // A finger that stays down across frames and is lifted elsewhere.
        driver_->press(from);
        driver_->step(1 + below(60));
        driver_->moveTo(to);
        driver_->step(1 + below(10));
        driver_->release(to);
        driver_->step();
    } else {
        driver_->drag(from, to, 1 + below(30));
    }
}

void RandomPlay::background() {
    ++result_.backgrounds;
    driver_->enterBackground();
    // While the app is away no frame is drawn; its workers go on in real time.
    std::this_thread::sleep_for(std::chrono::milliseconds(below(20)));
    if (below(8) == 0) {
        restart("killed from the background");
        return;
    }
    driver_->enterForeground();
}

RandomPlay::Counters RandomPlay::counters() const {
    Counters c;
    c.coins = Player::getCoins();
    c.hints = Player::getHints();
    c.undos = Player::getUndos();
    c.relives = Player::getRelives();
    c.records = static_cast<long>(Player::getRecordGame().size());
    return c;
}

void RandomPlay::restart(const char* why) {
    ++result_.restarts;
    if (options_.verbose) std::fprintf(stderr, "event %ld: restart (%s)\n", current_, why);
    std::string reason;
    // Pending deletes are seen in the count first.
    if (!checkRecordCount(reason)) {
        fail(reason);
        return;
    }
    noteEndedGames();
    const Counters before = counters();
    // A game decided on the screen (its ending effect or the relive offer) is recorded as the
    // app leaves it: one saved game more, the oldest giving way at the list's limit.
    const GameScene* shown = driver_->scene<GameScene>();
    const long recordsAfter =
        shown && shown->isEnding() ? std::min(before.records + 1, static_cast<long>(Player::kMaxRecords)) : before.records;
    driver_->restart();
    exitsSeen_ = driver_->exitRequests();
    if (!driver_->launched()) {
        fail("the launch after a restart failed");
        return;
    }
    const Counters after = counters();
    noteEndedGames();  // the game recorded on the way out counts among the ended ones
    auto compare = [&](const char* what, long long b, long long a) {
        if (a < 0) fail(std::string(what) + " is negative after a restart: " + std::to_string(a));
        else if (a != b)
            fail(std::string(what) + " changed across a restart: " + std::to_string(b) + " before, " +
                 std::to_string(a) + " after");
    };
    compare("coins", before.coins, after.coins);
    compare("hints", before.hints, after.hints);
    compare("undos", before.undos, after.undos);
    compare("relives", before.relives, after.relives);
    compare("saved games", recordsAfter, after.records);
    if (!result_.ok) return;
    if (!checkStore(reason) || !checkRecords(reason) || !checkPlayedCounts(reason)) fail(reason);
    lastRecordCount_ = after.records;
    pendingDeletes_ = 0;
}

bool RandomPlay::checkStore(std::string& why) {
    ++result_.storeChecks;
    InfoUtils::getInstance()->flush();  // the files as the writes handed over leave them
    FileUtils* files = FileUtils::getInstance();
    const std::string dir = files->getWritablePath();
    for (const char* group : {store::kGroupBase, store::kGroupGame, store::kGroupPlay}) {
        const std::string name = std::string("VarneshInfo") + group;
        const std::string path = dir + name + ".plist";
        if (!files->fileExists(path)) continue;
        if (InfoUtils::checkGroupBytes(name, files->readText(path)) == InfoUtils::FileCheck::Mismatch) {
            why = std::string("group ") + group + " does not match its token";
            return false;
        }
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string f = entry.path().filename().string();
        if (f.find(".rejected-") != std::string::npos) {
            why = "a group failed its check at a launch and was set aside: " + f;
            return false;
        }
    }
    for (auto [what, value] : {std::pair{"coins", Player::getCoins()}, {"hints", Player::getHints()},
                               {"undos", Player::getUndos()}, {"relives", Player::getRelives()}}) {
        if (value < 0) {
            why = std::string(what) + " is negative: " + std::to_string(value);
            return false;
        }
    }
    // The counters as they stand in the store: a stored text that is not a number would read
    // as the default and hide a damaged entry.
    for (const char* key : {store::kCoins, store::kHints, store::kUndos, store::kRelives}) {
        const std::string text = InfoUtils::getInstance()->stringForKey(store::kGroupBase, key);
        if (text.empty()) continue;
        char* end = nullptr;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        if (*end != '\0' || v < 0) {
            why = "stored counter " + std::string(key) + " reads \"" + text + "\"";
            return false;
        }
    }
    const int level = Player::getLevel();
    if (level < 1 || level > GameScene::kMaxLevel) {
        why = "unlocked level " + std::to_string(level);
        return false;
    }
    return true;
}

bool RandomPlay::checkRecords(std::string& why) {
    const ValueVector records = Player::getRecordGame();
    if (records.size() > Player::kMaxRecords) {
        why = std::to_string(records.size()) + " saved games, more than the list keeps";
        return false;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        ++result_.gamesChecked;
        std::string reason;
        if (!replayRecord(records[i], true, reason)) {
            why = "saved game " + std::to_string(i) + ": " + reason;
            return false;
        }
    }
    auto snapshot = [&](int mode, int level) {
        const Value v = game_in_play::snapshot(GameScene::snapshotKey(mode, level));
        if (v.isNull()) return true;
        ++result_.gamesChecked;
        std::string reason;
        if (!replayRecord(v, false, reason)) {
            why = "interrupted game (mode " + std::to_string(mode) + ", level " + std::to_string(level) + "): " + reason;
            return false;
        }
        return true;
    };
    for (int level = 1; level <= GameScene::kMaxLevel; ++level)
        if (!snapshot(GameScene::kModeComputer, level)) return false;
    if (!snapshot(GameScene::kModeTwoPlayers, 1)) return false;
    const Value setUp = game_in_play::snapshot(store::kSetupSnapshot);
    std::string reason;
    if (!setUp.isNull() && !replayRecord(setUp, false, reason)) {
        why = "interrupted game from a set-up position: " + reason;
        return false;
    }
    return true;
}

void RandomPlay::noteEndedGames() {
    std::vector<std::string> now;
    for (const Value& record : Player::getRecordGame()) {
        const bool pair = stored_record::hasRecordShape(record) && record.asValueVector()[0].getType() == Value::Type::STRING;
        // A game from a set-up position is not counted in its level's statistics: it is left out.
        now.push_back(pair && !stored_record::hasStartFen(record) ? record.asValueVector()[0].asString() : std::string());
    }
    // The records not seen before (as a multiset: the list only appends, trims and deletes).
    std::multiset<std::string> seen(seenRecords_.begin(), seenRecords_.end());
    for (const std::string& header : now) {
        auto it = seen.find(header);
        if (it != seen.end()) {
            seen.erase(it);
            continue;
        }
        ++result_.gamesEnded;
        const std::string plain = CommonUtils::decrypt(header);
        int mode = -1, level = 0;
        if (std::sscanf(plain.c_str(), "%d|%d|", &mode, &level) == 2 && mode == GameScene::kModeComputer)
            ++endedSinceCheck_[level];
    }
    seenRecords_ = std::move(now);
}

bool RandomPlay::checkPlayedCounts(std::string& why) {
    bool ok = true;
    for (int level = 1; level <= GameScene::kMaxLevel; ++level) {
        std::uint32_t played = 0, wins = 0;
        Player::getPlayInfo(level, played, wins);
        const long rise = static_cast<long>(played) - static_cast<long>(playedAtCheck_[level]);
        if (ok && rise != endedSinceCheck_[level]) {
            why = "level " + std::to_string(level) + " played count rose by " + std::to_string(rise) + " with " +
                  std::to_string(endedSinceCheck_[level]) + " game(s) ended";
            ok = false;
        }
        playedAtCheck_[level] = played;
    }
    endedSinceCheck_.clear();
    return ok;
}

bool RandomPlay::checkRecordCount(std::string& why) {
    const long count = static_cast<long>(Player::getRecordGame().size());
    if (count < lastRecordCount_ - pendingDeletes_) {
        why = "saved games dropped from " + std::to_string(lastRecordCount_) + " to " + std::to_string(count) +
              " with " + std::to_string(pendingDeletes_) + " delete(s) confirmed";
        return false;
    }
    // A confirmation tapped is spent once the list is shorter, or when no popup is left.
    if (count < lastRecordCount_) pendingDeletes_ = std::max(0L, pendingDeletes_ - (lastRecordCount_ - count));
    else if (!driver_->find<ConfirmDeleteLayer>()) pendingDeletes_ = 0;
    lastRecordCount_ = count;
    return true;
}

// The way out: the topmost popup's own way out, the screen's back button, or the back key,
// one per event, until the menu runs with no popup.
bool RandomPlay::escapeToMenu(std::string& why) {
    ++result_.escapes;
    static const char* const kWaysOut[] = {"Back",       "HomeButton",   "ContinueNo",      "RestartCancel",
                                           "QuitCancel", "ResignCancel", "DrawOfferCancel", "DrawDecline",
                                           "cancelBtn",  "cancel"};
    std::string trail;
    for (int n = 0; n < kEscapeEvents; ++n) {
        // Animations, transitions and the computer's answer end first.
        driver_->step(20);
        settle(true);
        if (!result_.ok) return true;
        Scene* scene = driver_->runningScene();
        std::vector<Node*> popups = driver_->findAll([](Node* x) { return isPopup(x) && !popupClosing(x); });
        if (!driver_->inTransition() && dynamic_cast<MenuScene*>(scene) && popups.empty()) return true;
        if (driver_->inTransition() || dynamic_cast<LoadingScene*>(scene)) {
            trail += " wait";
            continue;
        }
        if (!popups.empty()) {
            Node* top = popups.back();
            trail += " " + className(top, typeid(*top));
            Node* way = nullptr;
            for (const char* name : kWaysOut)
                if ((way = driver_->findByName(name, top)) && way->isVisibleInTree()) break;
                else way = nullptr;
            if (!way)
                if (auto* p = dynamic_cast<PopupLayer*>(top)) way = p->getCloseButton();
            if (!way || !driver_->tap(way)) {
                why = "popup " + className(top, typeid(*top)) + " shows no way out";
                return false;
            }
            continue;
        }
        trail += " " + (scene ? className(scene, typeid(*scene)) : std::string("none"));
        if (auto* game = dynamic_cast<GameScene*>(scene)) {
            driver_->tap(driver_->findByName("PauseButton", game));
        } else if (Node* back = scene ? driver_->findByName("backBtn", scene) : nullptr) {
            driver_->tap(back);
        } else {
            driver_->backKey();
        }
    }
    why = "the menu was not reached in " + std::to_string(kEscapeEvents) + " events:" + trail;
    return false;
}

void RandomPlay::noteScreens() {
    Scene* scene = driver_->runningScene();
    if (scene && !driver_->inTransition()) ++result_.screens[className(scene, typeid(*scene))];
    for (Node* p : driver_->findAll([](Node* n) { return isPopup(n); })) ++result_.screens[className(p, typeid(*p))];
}
