// Shared pieces of the records screens' tests (history list, replay, statistics): saved-game
// records built exactly as the game scene builds them, the short games the tests play, and the
// player's ways through the screens (taps, drags) on top of the screen driver.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/engine/facade.h"
#include "Classes/engine/position.h"
#include "Classes/notation/MoveNotation.h"
#include "Classes/popups/ConfirmDeleteLayer.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/HistoryScene.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/scenes/ReplayScene.h"
#include "Classes/scenes/StatisticsScene.h"
#include "platform/base/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tests/screens/driver/ScreenDriver.h"

namespace records_test {

using plat::Value;
using plat::ValueVector;

// Short games from the start position, as (from, to) cell pairs, each checked through the
// engine facade: the last move decides the game.
// Red mates in 13 plies (red wins: result "0").
inline const std::vector<int> kMateCells = {88, 69, 0, 9, 64, 1, 25, 43, 60, 51, 43, 37, 1, 37,
                                            7,  26, 70, 34, 27, 36, 34, 31, 9, 10, 37, 40};
// Red's rook checks the black king back and forth between e8 and e7 until the repetition
// verdict goes against the checking side (black wins: result "1"), 17 plies.
inline std::vector<int> perpetualCells() {
    std::vector<int> c = {81, 72, 4, 13, 72, 75, 0, 9, 75, 12, 13, 22};
    for (int k = 0; k < 3; ++k) c.insert(c.end(), {12, 21, 22, 13, 21, 12, 13, 22});
    c.resize(34);
    return c;
}
// Both rooks shuffle until the equal repetition draws (result "2"), 12 plies.
inline std::vector<int> drawCells() {
    std::vector<int> c;
    for (int k = 0; k < 3; ++k) c.insert(c.end(), {81, 72, 0, 9, 72, 81, 9, 0});
    return c;
}

// The texts of the notation module for the cell pairs, played from the start position.
inline std::vector<std::string> notationTexts(const std::vector<int>& cells, Notation notation) {
    PreGenInit();
    auto pos = std::make_unique<PositionStruct>();
    pos->FromFen(cszStartFen);
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < cells.size(); i += 2) {
        auto sq = [](int cell) { return COORD_XY(cell % 9 + 3, cell / 9 + 3); };
        const int mv = MOVE(sq(cells[i]), sq(cells[i + 1]));
        out.push_back(moveText(*pos, mv, notation));
        pos->MakeMove(mv);
    }
    return out;
}

// A finished-game record as the game scene writes it.
inline Value makeRecord(int mode, int level, bool first, double blackTime, double redTime, const std::string& result,
                        long long endTime, const std::vector<int>& cells) {
    char header[200];
    std::snprintf(header, sizeof header, "%d|%d|%d|%f|%f|%s|%lld", mode, level, first ? 1 : 0, blackTime, redTime,
                  result.c_str(), endTime);
    ValueVector moves;
    for (size_t i = 0; i + 1 < cells.size(); i += 2)
        moves.emplace_back(CommonUtils::encrypt(std::to_string(cells[i]) + "," + std::to_string(cells[i + 1])));
    ValueVector record;
    record.emplace_back(CommonUtils::encrypt(header));
    record.emplace_back(std::move(moves));
    return Value(std::move(record));
}

// The decrypted header of a stored record ("" when it is not a two-value list).
inline std::string headerOf(const Value& record) {
    if (record.getType() != Value::Type::VECTOR || record.asValueVector().size() != 2) return "";
    return CommonUtils::decrypt(record.asValueVector()[0].asString());
}

// The end-time field of every stored record, oldest first: the tests give each record its own.
inline std::vector<long long> storedEndTimes() {
    std::vector<long long> out;
    for (const Value& r : Player::getRecordGame()) {
        std::string h = headerOf(r);
        size_t bar = h.rfind('|');
        out.push_back(bar == std::string::npos ? -1 : std::atoll(h.c_str() + bar + 1));
    }
    return out;
}

// The 90 letters of a board view (0 for an empty cell), as a text.
inline std::string boardLetters(const BoardView* board) {
    std::string s;
    for (int i = 0; i < BoardView::kCells; ++i) {
        const plat::Node* p = board->pieceAt(i);
        s += p && p->isVisible() ? static_cast<char>(p->getTag()) : '.';
    }
    return s;
}

inline std::string startLetters() {
    std::string s;
    for (char c : BoardView::analysisFen(BoardView::kStartFen)) s += c ? c : '.';
    return s;
}

// The board after the first plies of the moves (cell pairs), from the start position, without
// the engine.
inline std::string lettersAfter(const std::vector<int>& cells, size_t plies) {
    std::string s = startLetters();
    for (size_t i = 0; i < plies && 2 * i + 1 < cells.size(); ++i) {
        s[cells[2 * i + 1]] = s[cells[2 * i]];
        s[cells[2 * i]] = '.';
    }
    return s;
}

// The world point of a board cell's centre.
inline plat::Vec2 cellPoint(const BoardView* board, int index) {
    return board->getBoardLayer()->convertToWorldSpace(BoardView::cellPosition(index));
}

inline bool labelIs(plat::Node* root, const char* name, const std::string& text) {
    auto* l = dynamic_cast<plat::Label*>(root ? root->getChildByName(name) : nullptr);
    return l && l->getString() == text;
}

inline std::string labelText(plat::Node* root, const char* name) {
    auto* l = dynamic_cast<plat::Label*>(root ? root->getChildByName(name) : nullptr);
    return l ? l->getString() : "<none>";
}

// From the menu to the history list by a tap.
inline HistoryScene* openHistory(ScreenDriver& d) {
    auto* menu = d.scene<MenuScene>();
    if (!menu || !d.tap(menu->getStartButton(MenuScene::kTagHistory))) return nullptr;
    if (!d.waitForScene<HistoryScene>()) return nullptr;
    return d.scene<HistoryScene>();
}

// Steps frames until the list has stopped moving.
inline void settle(ScreenDriver& d, plat::TableView* table) {
    d.waitUntil([&] {
        const plat::Vec2 before = table->getContentOffset();
        d.step();
        return !table->isDragging() && table->getContentOffset() == before;
    }, 10);
}

// The bottom of a row measured from the bottom of the list's view.
inline float rowBottomInView(plat::TableView* table, long row) {
    return table->offsetFromIndex(row).y + table->getContentOffset().y;
}

// Drags the list, as a finger would, until row `row` is wholly in view, and returns its cell.
inline plat::TableViewCell* scrollToRow(ScreenDriver& d, HistoryScene* history, long row) {
    plat::TableView* table = history->getTableView();
    const float viewH = table->getViewSize().height;
    const plat::Vec2 mid = table->convertToWorldSpace({table->getViewSize().width / 2, viewH / 2});
    for (int guard = 0; guard < 200; ++guard) {
        settle(d, table);
        const float bottom = rowBottomInView(table, row);
        if (bottom >= -0.5f && bottom + HistoryScene::kRowHeight <= viewH + 0.5f) return table->cellAtIndex(row);
        // Aim for the middle of the view; the finger moves the content with it.
        float delta = (viewH - HistoryScene::kRowHeight) / 2 - bottom;
        delta = std::max(-400.0f, std::min(400.0f, delta));
        d.drag(mid - plat::Vec2(0, delta / 2), mid + plat::Vec2(0, delta / 2), 60);
    }
    return nullptr;
}

// Taps a row's Delete or Replay half.
inline bool tapRowButton(ScreenDriver& d, HistoryScene* history, long row, bool replay) {
    plat::TableViewCell* cell = scrollToRow(d, history, row);
    if (!cell) return false;
    return d.tap(d.findByName(replay ? "replayBtn" : "deleteBtn", cell));
}

// Deletes the row through its Delete button and the confirmation popup.
inline bool deleteRow(ScreenDriver& d, HistoryScene* history, long row) {
    if (!tapRowButton(d, history, row, false)) return false;
    if (!d.waitUntil([&] { return d.find<ConfirmDeleteLayer>() != nullptr; }, 2)) return false;
    d.advance(0.3f);  // pop-in
    auto* popup = d.find<ConfirmDeleteLayer>();
    if (!d.tap(d.findByName("confirmBtn", popup))) return false;
    return d.waitUntil([&] { return d.find<ConfirmDeleteLayer>() == nullptr; }, 2);
}

// Plays a game through taps on the running game scene: each move is a tap on its piece and a
// tap on its target. Returns false as soon as a move is not taken.
inline bool playByTaps(ScreenDriver& d, const std::vector<int>& cells) {
    for (size_t i = 0; i + 1 < cells.size(); i += 2) {
        auto* game = d.scene<GameScene>();
        if (!game) return false;
        if (!d.waitUntil([&] { return !game->isAnimating() && !game->isStopped() && !game->isPaused(); }, 10))
            return false;
        const size_t before = game->getMoves().size();
        d.tap(cellPoint(game->getBoard(), cells[i]));
        d.tap(cellPoint(game->getBoard(), cells[i + 1]));
        if (!d.waitUntil([&] { return game->getMoves().size() == before + 1; }, 2)) return false;
    }
    return true;
}

// Starts a two-player game from the menu.
inline GameScene* startTwoPlayerGame(ScreenDriver& d) {
    auto* menu = d.scene<MenuScene>();
    if (!menu || !d.tap(menu->getStartButton(MenuScene::kTagVSPlayer))) return nullptr;
    if (!d.waitForScene<GameScene>()) return nullptr;
    GameScene* game = d.scene<GameScene>();
    if (!d.waitUntil([&] { return !game->isStopped() && !game->isAnimating(); }, 10)) return nullptr;
    // The first game ever opens the help; the player closes it.
    if (HelpLayer* help = d.find<HelpLayer>()) {
        d.advance(0.3f);
        if (!d.tap(help->getCloseButton())) return nullptr;
    }
    if (!d.waitUntil([&] { return !game->isPaused(); }, 2)) return nullptr;
    return game;
}

// Plays a whole two-player game by taps, checks the stored record, and returns to the menu
// through the game-over popup's Back button. The final board is written to finalBoard.
inline bool playTwoPlayerGame(ScreenDriver& d, const std::vector<int>& cells, std::string* finalBoard) {
    GameScene* game = startTwoPlayerGame(d);
    if (!game) return false;
    if (!playByTaps(d, cells)) return false;
    if (!d.waitUntil([&] { return game->isStopped() && d.findByName("Back") != nullptr; }, 20)) return false;
    if (finalBoard) *finalBoard = boardLetters(game->getBoard());
    d.advance(0.5f);
    if (!d.tap(d.findByName("Back"))) return false;
    return d.waitForScene<MenuScene>(5);
}

}  // namespace records_test
