// Shared pieces of the game scene's tests: board taps, the waits of a game in play, stored
// snapshots built as the game builds them, and the player's ways into a game.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fstream>

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/data/GameInPlay.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/engine/facade.h"
#include "Classes/popups/ContinueLayer.h"
#include "Classes/popups/GameOverLayer.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/popups/PauseLayer.h"
#include "Classes/popups/PropsPurchaseLayer.h"
#include "Classes/popups/QnControlSwitch.h"
#include "Classes/popups/ReliveLayer.h"
#include "Classes/popups/ConfirmRestartLayer.h"
#include "Classes/popups/ViewLayer.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/LevelScene.h"
#include "Classes/scenes/MenuScene.h"
#include "platform/base/FileUtils.h"
#include "platform/ui/ControlButton.h"
#include "platform/ui/Label.h"
#include "tests/screens/driver/ScreenDriver.h"


namespace game_support {

using namespace plat;

struct Cell {
    int c, r;
    int index() const { return r * 9 + c; }
};

// The shortest mate from the start position (checked against the engine): the left cannon
// comes to g2 and takes the pawn on g6, Black steps the advisor up and drops the cannon on g7,
// and the cannon takes the elephant on g9, checking along the back rank over the advisor.
const std::pair<Cell, Cell> kMateLine[] = {
    {{1, 7}, {6, 7}},  // b2g2
    {{3, 0}, {4, 1}},  // d9e8
    {{6, 7}, {6, 3}},  // g2g6
    {{1, 2}, {6, 2}},  // b7g7
    {{6, 3}, {6, 0}},  // g6g9 mate
};

inline Vec2 cellPoint(GameScene* game, Cell cell) {
    return game->getBoard()->getBoardLayer()->convertToWorldSpace(BoardView::cellPosition(cell.index()));
}

inline bool soundStartedSince(size_t before, const std::string& name) {
    const auto& started = AudioEngine::startedEffects();
    // The list keeps the last 16; look at what came after the mark.
    size_t skip = started.size() > before ? before : 0;
    for (size_t i = skip; i < started.size(); ++i)
        if (started[i].name == name) return true;
    return false;
}

inline std::string decryptedHeader(const Value& record) {
    if (record.getType() != Value::Type::VECTOR || record.asValueVector().size() != 2) return "";
    return CommonUtils::decrypt(record.asValueVector()[0].asString());
}

inline std::vector<std::string> fields(const std::string& header) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t p; (p = header.find('|', start)) != std::string::npos; start = p + 1) out.push_back(header.substr(start, p - start));
    out.push_back(header.substr(start));
    return out;
}

inline Value snapshotOf(int mode, int level) {
    return game_in_play::snapshot(GameScene::snapshotKey(mode, level));
}

// A stored snapshot of the given header and move texts, as the game writes it.
inline Value makeSnapshot(const std::string& header, const std::vector<std::string>& moves) {
    ValueVector texts;
    for (const auto& m : moves) texts.emplace_back(CommonUtils::encrypt(m));
    ValueVector record;
    record.emplace_back(CommonUtils::encrypt(header));
    record.emplace_back(std::move(texts));
    return Value(std::move(record));
}

class GameFixture : public testing::Test {
protected:
    ScreenDriver d;

    GameScene* game() { return d.scene<GameScene>(); }

    // Waits for the start effect to end and closes the first-time help.
    void waitForPlay() {
        ASSERT_TRUE(d.waitForScene<GameScene>());
        ASSERT_TRUE(d.waitUntil([&] { return !game()->isStopped(); }, 5)) << "the start effect ends";
        if (auto* help = d.find<HelpLayer>()) {
            EXPECT_TRUE(game()->isPaused());
            ASSERT_TRUE(d.tap(help->getCloseButton()));
            ASSERT_TRUE(d.waitUntil([&] { return d.find<HelpLayer>() == nullptr; }, 2));
        }
        EXPECT_FALSE(game()->isPaused());
    }

    // Everything that follows a move (animation, effect, the computer's answer) is over.
    bool waitSettled(float seconds = 30) {
        return d.waitUntil(
            [&] {
                GameScene* g = game();
                return g && !g->isAnimating() && !g->isThinking() && !g->getBoard()->isEffectPlaying() &&
                       !(g->isAITurn() && !g->isStopped() && !g->isEnding());
            },
            seconds);
    }

    void playTaps(Cell from, Cell to) {
        d.tap(cellPoint(game(), from));
        d.tap(cellPoint(game(), to));
    }

    // Plays some move of the player by taps (the first target of the first piece that the
    // engine accepts); true when one was played.
    bool playAnyMove() {
        GameScene* g = game();
        const size_t before = g->getMoves().size();
        for (int index = 0; index < BoardView::kCells; ++index) {
            if (!g->getBoard()->isOwnPiece(index, g->isBlackTurn())) continue;
            std::vector<int> codes = tavrin::allmoves(index % 9, index / 9);
            for (int code : codes) {
                int c1, r1, c2, r2;
                tavrin::mvinboard(code, c1, r1, c2, r2);
                playTaps({c1, r1}, {c2, r2});
                if (!d.waitUntil([&] { return !g->isAnimating(); }, 2)) return false;
                if (g->getMoves().size() > before) return true;
                d.waitUntil([&] { return !g->getBoard()->isEffectPlaying(); }, 3);
            }
        }
        return false;
    }

    void openLevel(int level) {
        ASSERT_NE(d.scene<MenuScene>(), nullptr);
        ASSERT_TRUE(d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagVSAI)));
        ASSERT_TRUE(d.waitForScene<LevelScene>());
        auto* row = d.find<Node>([level](Node* n) { return n->getName() == LevelScene::kRowButtonName && n->getTag() == level; });
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(d.tap(row));
    }
};

}  // namespace game_support
