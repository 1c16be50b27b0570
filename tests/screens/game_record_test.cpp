// The end of a game in the store, through taps: a two-player game played to a mate records the
// game and drops its stored snapshot in one write of the "Game" group, so that a failed (or
// interrupted) write leaves the game where it was, still offered to continue and not in the
// history, and never in both places or in neither.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "tests/screens/game_support.h"

using namespace plat;
using namespace game_support;

namespace {

// Counts the writes of one store group through the store's write seam and makes the chosen
// ones fail (1 = the first counted): just before the new file would be renamed into place, a
// folder takes the group file's place, so the rename fails as on a full or broken disk. The
// file is put back when the next write starts, by restore(), and at the end.
class GroupWrites {
public:
    GroupWrites(const char* group, std::set<int> failing) : failing_(std::move(failing)) {
        path_ = InfoUtils::getInstance()->getInfo(group).path;
        InfoUtils::getInstance()->setWriteObserver([this](InfoUtils::WriteStep step) { onStep(step); });
    }
    ~GroupWrites() {
        // The writer thread calls the observer: once it is gone (after the writes handed over),
        // nothing else swaps the file.
        if (InfoUtils* store = InfoUtils::getInstance()) store->setWriteObserver(nullptr);
        restore();
    }
    int writes() const { return writes_; }
    void restore() {
        if (!swapped_) return;
        ::rmdir(path_.c_str());
        std::rename((path_ + ".aside").c_str(), path_.c_str());
        swapped_ = false;
    }

private:
    // The write under way is the group's when its temporary file lies beside that group's file.
    bool writingTheGroup() const {
        const std::filesystem::path file(path_);
        const std::string prefix = file.filename().string() + ".tmp-";
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
        return false;
    }
    void onStep(InfoUtils::WriteStep step) {
        if (step == InfoUtils::WriteStep::Started) {
            restore();
            current_ = false;
        } else if (step == InfoUtils::WriteStep::FileOpened) {
            current_ = writingTheGroup();
            if (current_) ++writes_;
        } else if (step == InfoUtils::WriteStep::FileSynced && current_ && failing_.count(writes_)) {
            std::rename(path_.c_str(), (path_ + ".aside").c_str());
            ::mkdir(path_.c_str(), 0700);
            swapped_ = true;
        }
    }

    std::set<int> failing_;
    std::string path_;
    int writes_ = 0;
    bool current_ = false;
    bool swapped_ = false;
};

using GameRecord = GameFixture;

TEST_F(GameRecord, TheEndOfAGameIsStoredInOneWriteThatLeavesNoHalfState) {
    const struct {
        const char* name;
        bool failEndWrite;
    } cases[] = {
        {"the write succeeds: the game is in the history and no longer offered", false},
        {"the write fails: the game stays offered to continue and is not in the history", true},
    };
    const size_t lastMove = std::size(kMateLine) - 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InfoUtils::getInstance()->setValueForKey(store::kGroupGame, store::kSavedGames, Value());
        ASSERT_TRUE(d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagVSPlayer)));
        waitForPlay();
        GameScene* g = game();
        for (size_t i = 0; i < lastMove; ++i) {
            playTaps(kMateLine[i].first, kMateLine[i].second);
            ASSERT_EQ(g->getMoves().size(), i + 1);
            ASSERT_TRUE(waitSettled(5));
        }
        // Leaving the screen stores the game so far.
        d.enterBackground();
        d.enterForeground();
        const Value stored = snapshotOf(GameScene::kModeTwoPlayers, 1);
        ASSERT_FALSE(stored.isNull());

        {
            GroupWrites writes(store::kGroupGame, c.failEndWrite ? std::set<int>{1} : std::set<int>{});
            playTaps(kMateLine[lastMove].first, kMateLine[lastMove].second);
            ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 8));
            // A failed write is followed by the one that puts both entries back as they were.
            EXPECT_EQ(writes.writes(), c.failEndWrite ? 2 : 1) << "the record and the cleared snapshot go in one write";
            writes.restore();
        }
        d.restart();
        const ValueVector games = Player::getRecordGame();
        if (c.failEndWrite) {
            EXPECT_TRUE(snapshotOf(GameScene::kModeTwoPlayers, 1) == stored) << "the snapshot as it was";
            EXPECT_NE(ContinueLayer::create(GameScene::kModeTwoPlayers, 1), nullptr);
            EXPECT_TRUE(games.empty());
        } else {
            EXPECT_TRUE(snapshotOf(GameScene::kModeTwoPlayers, 1).isNull());
            EXPECT_EQ(ContinueLayer::create(GameScene::kModeTwoPlayers, 1), nullptr);
            ASSERT_EQ(games.size(), 1u);
            EXPECT_EQ(games[0].asValueVector()[1].asValueVector().size(), std::size(kMateLine));
        }
        // Clean slate for the next case.
        InfoUtils::getInstance()->setValueForKey(store::kGroupGame,
                                                 GameScene::snapshotKey(GameScene::kModeTwoPlayers, 1), Value());
    }
}

}  // namespace

TEST_F(GameRecord, AWinWhoseRecordIsNotStoredIsNotCountedAndCountsOnceWhenWonAgain) {
    // Level 1, the player red with a mate in one on the board.
    const Value stored = makeSnapshot("0|1|1|1.0|2.0|0|0", {"64,69", "3,13", "69,33", "19,24"});
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(0, 1), stored);
    auto counted = [] {
        std::uint32_t played = 0, wins = 0;
        Player::getPlayInfo(1, played, wins);
        return std::make_pair(played, wins);
    };
    auto winByTaps = [&] {
        ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 1)));
        waitForPlay();
        ASSERT_EQ(game()->getMoves().size(), 4u);
        playTaps({6, 3}, {6, 0});
        ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 8));
    };
    {
        // A nearly full disk: the large "Game" file cannot be written, the small "Base" one can.
        GroupWrites writes(store::kGroupGame, {1});
        winByTaps();
        writes.restore();
    }
    for (bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "in the same run");
        EXPECT_EQ(counted(), std::make_pair(0u, 0u)) << "not counted while it is still offered to continue";
        EXPECT_TRUE(Player::getRecordGame().empty());
        EXPECT_TRUE(snapshotOf(GameScene::kModeComputer, 1) == stored);
        EXPECT_NE(ContinueLayer::create(GameScene::kModeComputer, 1), nullptr);
        if (!restarted) d.restart();
    }
    // Continued and won again: counted once.
    winByTaps();
    d.restart();
    EXPECT_EQ(counted(), std::make_pair(1u, 1u));
    EXPECT_EQ(Player::getRecordGame().size(), 1u);
    EXPECT_EQ(ContinueLayer::create(GameScene::kModeComputer, 1), nullptr);
}

TEST_F(GameRecord, ACountLostAfterTheRecordIsLostNotDoubled) {
    // The statistics are written after the record: when that second write is lost (a failing
    // disk, or the process killed between the two), the game is in the history, no longer
    // offered to continue, and simply not counted.
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(0, 1),
                                             makeSnapshot("0|1|1|1.0|2.0|0|0", {"64,69", "3,13", "69,33", "19,24"}));
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 1)));
    waitForPlay();
    {
        GroupWrites writes(store::kGroupBase, {1});
        playTaps({6, 3}, {6, 0});
        ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 8));
        EXPECT_GE(writes.writes(), 1) << "the statistics were written, after the record";
        writes.restore();
    }
    d.restart();
    std::uint32_t played = 0, wins = 0;
    Player::getPlayInfo(1, played, wins);
    EXPECT_EQ(played, 0u);
    EXPECT_EQ(Player::getRecordGame().size(), 1u);
    EXPECT_EQ(ContinueLayer::create(GameScene::kModeComputer, 1), nullptr) << "never offered again, never counted twice";
}
