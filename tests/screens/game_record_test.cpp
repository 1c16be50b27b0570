// The end of a game in the store, through taps: the deciding move turns the stored snapshot into a
// decided game in one write, and the end puts it into the history and the statistics. A kill at
// any moment from the deciding move on, or a write of the end that fails, leaves the game never
// again offered to continue, and in the history and counted exactly once after the next start;
// before the deciding move it stays offered and is not counted.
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

std::pair<std::uint32_t, std::uint32_t> counted(int level) {
    std::uint32_t played = 0, wins = 0;
    Player::getPlayInfo(level, played, wins);
    return {played, wins};
}

// Level 1, the player red with a mate in one on the board: g6g9.
Value mateInOne() { return makeSnapshot("0|1|1|1.0|2.0|0|0", {"64,69", "3,13", "69,33", "19,24"}); }

TEST_F(GameRecord, TheEndOfAGameIsOneWriteOfTheHistoryAndAFailedOneIsMadeUpAtTheNextStart) {
    const struct {
        const char* name;
        bool failEndWrite;
    } cases[] = {
        {"the write succeeds", false},
        {"the write fails (a full disk)", true},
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
        // The marks of the last recorded game are its header, whose end time is in whole
        // seconds: each case's game spends another clock time, so that two cases within one
        // second still end games with different headers.
        d.advance(0.5f * static_cast<float>(&c - cases));
        // Leaving the screen stores the game so far.
        d.enterBackground();
        d.enterForeground();
        ASSERT_FALSE(snapshotOf(GameScene::kModeTwoPlayers, 1).isNull());

        {
            GroupWrites writes(store::kGroupGame, c.failEndWrite ? std::set<int>{1} : std::set<int>{});
            playTaps(kMateLine[lastMove].first, kMateLine[lastMove].second);
            ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 8));
            InfoUtils::getInstance()->flush();
            EXPECT_EQ(writes.writes(), 1) << "the saved games are written once, the snapshot is not in them";
            writes.restore();
        }
        EXPECT_TRUE(snapshotOf(GameScene::kModeTwoPlayers, 1).isNull());
        for (bool again : {false, true}) {
            SCOPED_TRACE(again ? "after a second start" : "after the next start");
            d.restart();
            const ValueVector games = Player::getRecordGame();
            EXPECT_TRUE(snapshotOf(GameScene::kModeTwoPlayers, 1).isNull());
            EXPECT_EQ(ContinueLayer::create(GameScene::kModeTwoPlayers, 1), nullptr);
            ASSERT_EQ(games.size(), 1u);
            EXPECT_EQ(games[0].asValueVector()[1].asValueVector().size(), std::size(kMateLine));
            if (again) {
                EXPECT_TRUE(game_in_play::decidedGames().empty()) << "its end is on disk: no longer kept";
            }
        }
    }
}

TEST_F(GameRecord, AKillAtAnyMomentFromTheDecidingMoveOnEndsTheGameOnceAtTheNextStart) {
    const Value stored = mateInOne();
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(0, 1), stored);
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 1)));
    waitForPlay();
    ASSERT_EQ(game()->getMoves().size(), 4u);
    // The files as a kill would leave them: before each write from the deciding move on (the
    // writer takes writes one at a time), and after the last one.
    std::vector<std::string> images;
    InfoUtils::getInstance()->setWriteObserver([&](InfoUtils::WriteStep step) {
        if (step == InfoUtils::WriteStep::Started) images.push_back(d.takeDiskImage());
    });
    playTaps({6, 3}, {6, 0});
    ASSERT_TRUE(d.waitUntil([&] { return game()->isEnding(); }, 3));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 8));
    InfoUtils::getInstance()->setWriteObserver(nullptr);
    images.push_back(d.takeDiskImage());
    ASSERT_EQ(images.size(), 4u) << "the decided game, the history, the statistics; then after them";

    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "killed before write " << i + 1);
        d.restartAfterKill(images[i]);
        for (bool again : {false, true}) {
            SCOPED_TRACE(again ? "after a second start" : "after the next start");
            if (i == 0) {
                EXPECT_TRUE(snapshotOf(GameScene::kModeComputer, 1) == stored) << "not decided yet";
                EXPECT_NE(ContinueLayer::create(GameScene::kModeComputer, 1), nullptr);
                EXPECT_TRUE(Player::getRecordGame().empty());
                EXPECT_EQ(counted(1), std::make_pair(0u, 0u));
            } else {
                EXPECT_TRUE(snapshotOf(GameScene::kModeComputer, 1).isNull());
                EXPECT_EQ(ContinueLayer::create(GameScene::kModeComputer, 1), nullptr);
                const ValueVector games = Player::getRecordGame();
                ASSERT_EQ(games.size(), 1u);
                EXPECT_EQ(fields(decryptedHeader(games[0]))[5], "0") << "red, the player, won";
                EXPECT_EQ(counted(1), std::make_pair(1u, 1u));
                EXPECT_EQ(Player::getLevel(), 2) << "the win unlocks level 2, once";
            }
            d.restart();
        }
    }
}

TEST_F(GameRecord, AWinWhoseHistoryWriteFailsIsRecordedAtTheNextStartAndCountedOnce) {
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(0, 1), mateInOne());
    {
        // A nearly full disk: the large "Game" file cannot be written, the small ones can.
        GroupWrites writes(store::kGroupGame, {1});
        ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 1)));
        waitForPlay();
        ASSERT_EQ(game()->getMoves().size(), 4u);
        InfoUtils::getInstance()->flush();
        const int before = writes.writes();
        playTaps({6, 3}, {6, 0});
        ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 8));
        InfoUtils::getInstance()->flush();
        ASSERT_EQ(writes.writes(), before + 1) << "the one write of the history was made to fail";
        writes.restore();
    }
    EXPECT_EQ(counted(1), std::make_pair(1u, 1u)) << "the statistics are shown with the game";
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "after a second start" : "after the next start");
        d.restart();
        EXPECT_EQ(counted(1), std::make_pair(1u, 1u));
        EXPECT_EQ(Player::getRecordGame().size(), 1u);
        EXPECT_EQ(ContinueLayer::create(GameScene::kModeComputer, 1), nullptr);
    }
}

TEST_F(GameRecord, ACountWhoseWriteFailsIsMadeUpAtTheNextStartNeverDoubled) {
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(0, 1), mateInOne());
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 1)));
    waitForPlay();
    {
        GroupWrites writes(store::kGroupBase, {1});
        playTaps({6, 3}, {6, 0});
        ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 8));
        InfoUtils::getInstance()->flush();
        EXPECT_EQ(writes.writes(), 1) << "the statistics were written once, after the history";
        writes.restore();
    }
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "after a second start" : "after the next start");
        d.restart();
        EXPECT_EQ(counted(1), std::make_pair(1u, 1u));
        EXPECT_EQ(Player::getRecordGame().size(), 1u);
        EXPECT_EQ(ContinueLayer::create(GameScene::kModeComputer, 1), nullptr) << "never offered again";
    }
}

TEST_F(GameRecord, AGameDeletedFromTheHistoryAfterItsEndStaysDeleted) {
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(0, 1), mateInOne());
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 1)));
    waitForPlay();
    playTaps({6, 3}, {6, 0});
    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 8));
    ASSERT_EQ(Player::getRecordGame().size(), 1u);
    Player::deleteRecord(0);
    d.restart();
    EXPECT_TRUE(Player::getRecordGame().empty()) << "the ended game is not put back";
    EXPECT_EQ(counted(1), std::make_pair(1u, 1u));
}

}  // namespace
