// The random-input test of the whole program in the test command: a few short seeded streams
// (RandomPlay.h says what each event is and what is checked). A failure names its seed and
// event; VARNESH_STRESS_SEED=S VARNESH_STRESS_EVENTS=N runs that one stream again (verbose).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/data/InfoUtils.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/GameScene.h"
#include "platform/base/FileUtils.h"
#include "tests/screens/driver/ScreenDriver.h"
#include "tests/stress/RandomPlay.h"

namespace {

void report(const RandomPlayResult& r, unsigned long long seed) {
    std::printf("seed %llu: %ld events, %ld restarts, %ld backgrounds, %ld ways out, %ld store checks, "
                "%ld games replayed, %ld moves tried, %ld games ended, %ld deletes tapped, %ld exit requests\n",
                seed, r.events, r.restarts, r.backgrounds, r.escapes, r.storeChecks, r.gamesChecked, r.movesTried,
                r.gamesEnded, r.deletesTapped, r.exitRequests);
    for (const auto& [name, n] : r.screens) std::printf("  %-22s %ld\n", name.c_str(), n);
}

RandomPlayResult runStream(unsigned long long seed, long events, bool verbose) {
    RandomPlayOptions o;
    o.seed = seed;
    o.events = events;
    o.verbose = verbose;
    RandomPlay play(o);
    RandomPlayResult r = play.run();
    report(r, seed);
    return r;
}

}  // namespace

TEST(StressRandom, SeededStreamsFindNothing) {
    if (const char* s = std::getenv("VARNESH_STRESS_SEED")) {
        const char* e = std::getenv("VARNESH_STRESS_EVENTS");
        RandomPlayResult r = runStream(std::strtoull(s, nullptr, 10), e ? std::atol(e) : 2000, true);
        EXPECT_TRUE(r.ok) << r.failure;
        return;
    }
    // Three short streams: each reaches the menu, the level list and a game, and the way out.
    for (unsigned long long seed : {1ULL, 2ULL, 3ULL}) {
        RandomPlayResult r = runStream(seed, 1500, false);
        EXPECT_TRUE(r.ok) << r.failure;
        EXPECT_GT(r.restarts, 0);
        EXPECT_TRUE(r.screens.count("GameScene")) << "seed " << seed << " never reached a game";
    }
}

// A process killed in a game (by the system, without the background call) leaves on disk what
// was written so far: each move of a game under way is stored as it lands, so the game is
// offered to continue with at most its last move missing. Read here straight from the group
// file, as the next start would find it after a kill.
TEST(StressKill, GameUnderWayIsOnDiskAfterEachMove) {
    ScreenDriver d;
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 1)));
    GameScene* game = d.scene<GameScene>();
    ASSERT_TRUE(d.waitUntil([&] { return !game->isAnimating() && !game->isStopped(); }, 10));
    if (HelpLayer* help = d.find<HelpLayer>()) {
        d.advance(0.3f);
        ASSERT_TRUE(d.tap(help->getCloseButton()));
    }
    ASSERT_TRUE(d.waitUntil([&] { return !game->isPaused(); }, 2));
    const std::string path = plat::FileUtils::getInstance()->getWritablePath() + "VarneshInfoPlay.plist";
    auto storedMoves = [&]() -> long {
        InfoUtils::getInstance()->flush();  // the writes handed to the store's writer
        const plat::ValueMap values = plat::FileUtils::getInstance()->readValueMap(path);
        auto it = values.find(GameScene::snapshotKey(GameScene::kModeComputer, 1));
        if (it == values.end() || it->second.getType() != plat::Value::Type::VECTOR) return 0;
        const auto& parts = it->second.asValueVector();
        return parts.size() == 2 && parts[1].getType() == plat::Value::Type::VECTOR
                   ? static_cast<long>(parts[1].asValueVector().size())
                   : -1;
    };
    EXPECT_EQ(storedMoves(), 0);
    auto cell = [&](int index) {
        return game->getBoard()->getBoardLayer()->convertToWorldSpace(BoardView::cellPosition(index));
    };
    // The central cannon (h2e2), then the computer's answer: each is on disk as it lands.
    d.tap(cell(7 * 9 + 7));
    d.tap(cell(7 * 9 + 4));
    ASSERT_TRUE(d.waitUntil([&] { return game->getMoves().size() == 1 && !game->isAnimating(); }, 5));
    EXPECT_EQ(storedMoves(), 1);
    ASSERT_TRUE(d.waitUntil(
        [&] { return game->getMoves().size() == 2 && !game->isAnimating() && !game->isThinking(); }, 20));
    d.step(2);
    EXPECT_EQ(storedMoves(), 2);
    EXPECT_NE(InfoUtils::checkGroupBytes("VarneshInfoPlay", plat::FileUtils::getInstance()->readText(path)),
              InfoUtils::FileCheck::Mismatch);
}
