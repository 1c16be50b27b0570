// A write to the store killed at any moment loses at most that write: after the restart the
// group reads as just before or just after it, never as empty.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "StoreFixture.h"

extern char** environ;

namespace {

InfoUtils& store() { return *InfoUtils::getInstance(); }

// A child process running the writer helper, its standard output on a pipe.
class Writer {
public:
    explicit Writer(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> all{STORE_CRASH_WRITER};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Writer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (out_ >= 0) ::close(out_);
    }
    bool started() const { return pid_ > 0; }
    void killNow() { ::kill(pid_, SIGKILL); }
    // Waits for the child; the raw wait status.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    // Blocks until the child has printed a first line (it is writing by then).
    bool waitForFirstLine() {
        char c;
        while (::read(out_, &c, 1) == 1) {
            text_ += c;
            if (c == '\n') return true;
        }
        return false;
    }
    // Everything the child printed (call after wait()).
    std::string output() {
        char buffer[4096];
        for (ssize_t n; (n = ::read(out_, buffer, sizeof buffer)) > 0;) text_.append(buffer, static_cast<std::size_t>(n));
        return text_;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string text_;
};

const char* const kStepNames[] = {"Started",    "TokensStored", "FileOpened", "FileHalfWritten",
                                  "FileWritten", "FileSynced",   "FileRenamed"};

class StoreKill : public StoreTest {};

class StoreCrash : public StoreTest, public testing::WithParamInterface<int> {};

TEST_P(StoreCrash, KilledWriteLeavesTheGroupJustBeforeOrJustAfter) {
    const int step = GetParam();
    const bool renamed = step == static_cast<int>(InfoUtils::WriteStep::FileRenamed);
    for (const char* group : {store::kGroupBase, store::kGroupGame}) {
        ASSERT_TRUE(store().setStringForKey(group, store::kCoins, "before"));
        ASSERT_TRUE(store().setStringForKey(group, "other", "untouched"));
    }
    restart();

    Writer writer({"once", std::to_string(step), store::kGroupBase, store::kCoins, "after"});
    ASSERT_TRUE(writer.started());
    const int status = writer.wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed";

    restart();
    EXPECT_EQ(store().stringForKey(store::kGroupBase, store::kCoins), renamed ? "after" : "before");
    EXPECT_EQ(store().stringForKey(store::kGroupBase, "other"), "untouched");
    EXPECT_EQ(store().stringForKey(store::kGroupGame, store::kCoins), "before");
    // Loading settled the tokens on disk: only the one of the file in place is left.
    const auto settings = plat::FileUtils::getInstance()->readValueMap(home() + "UserDefault.plist");
    EXPECT_EQ(settings.count(InfoUtils::previousTokenKey("VarneshInfoBase")), 0u);

    // The store goes on normally after the crash, and the crash's debris is gone.
    ASSERT_TRUE(store().setStringForKey(store::kGroupBase, store::kCoins, "later"));
    restart();
    EXPECT_EQ(store().stringForKey(store::kGroupBase, store::kCoins), "later");
    EXPECT_EQ(store().stringForKey(store::kGroupBase, "other"), "untouched");
    for (const auto& entry : std::filesystem::directory_iterator(home()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(EveryStep, StoreCrash, testing::Range(0, 7),
                         [](const auto& info) { return std::string(kStepNames[info.param]); });

// Killed while the writer thread is in the middle of a write and a newer one waits (having
// replaced an older one that waited): the group reads as after the last completed write, the
// one in progress when it was already in place, never as the waiting ones or as empty.
class StoreCrashWhileAWriteWaits : public StoreTest, public testing::WithParamInterface<int> {};

TEST_P(StoreCrashWhileAWriteWaits, LeavesTheLastCompletedContent) {
    const int step = GetParam();
    const bool renamed = step == static_cast<int>(InfoUtils::WriteStep::FileRenamed);
    ASSERT_TRUE(store().setStringForKey(store::kGroupGame, "other", "untouched"));
    restart();

    Writer writer({"waiting", std::to_string(step), store::kGroupGame, store::kCoins});
    ASSERT_TRUE(writer.started());
    const int status = writer.wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed";
    EXPECT_EQ(writer.output(), "1\n") << "one write waiting: the newest of the two handed over";

    restart();
    EXPECT_EQ(store().stringForKey(store::kGroupGame, store::kCoins), renamed ? "2" : "1");
    EXPECT_EQ(store().stringForKey(store::kGroupGame, "other"), "untouched");
    EXPECT_TRUE(std::filesystem::exists(groupFile(store::kGroupGame)));
    for (const auto& entry : std::filesystem::directory_iterator(home()))
        EXPECT_EQ(entry.path().filename().string().find(".rejected-"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(EveryStep, StoreCrashWhileAWriteWaits, testing::Range(0, 7),
                         [](const auto& info) { return std::string(kStepNames[info.param]); });

TEST_F(StoreKill, UninterruptedWriterStoresItsValue) {
    Writer writer({"once", "-1", store::kGroupBase, store::kCoins, "after"});
    ASSERT_TRUE(writer.started());
    const int status = writer.wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    restart();
    EXPECT_EQ(store().stringForKey(store::kGroupBase, store::kCoins), "after");
}

// A completed write leaves only its own token behind, so the file it replaced is not accepted
// again: restoring a copy taken before the write reads as empty. The writer exits without the
// settings store's closing flush, as a process that is killed after its write does.
TEST_F(StoreKill, FileReplacedByACompletedWriteIsNotAcceptedAgain) {
    ASSERT_TRUE(store().setStringForKey(store::kGroupBase, store::kCoins, "before"));
    restart();
    const std::string before = readFile(groupFile(store::kGroupBase));

    Writer writer({"once", "-1", store::kGroupBase, store::kCoins, "after"});
    ASSERT_TRUE(writer.started());
    const int status = writer.wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto settings = plat::FileUtils::getInstance()->readValueMap(home() + "UserDefault.plist");
    EXPECT_EQ(settings.count(InfoUtils::previousTokenKey("VarneshInfoBase")), 0u);

    writeFile(groupFile(store::kGroupBase), before);
    restart();
    EXPECT_TRUE(store().getInfo(store::kGroupBase).values.empty());
}

// A finished game is one change: killed at any step of any of its writes, the next run sees
// the game counted with everything it decides (the counts with the win, the unlocked level, the
// first-move flag) or not counted at all. Only the preselection of the new level, kept in the
// other group, may lag behind, never run ahead.
TEST_F(StoreKill, KilledSaveOfAGameNeverCountsItWithoutItsWin) {
    const std::string statsKey = store::entryKeyForLevel(store::kPlayInfoPrefix, 1);
    const std::string firstKey = store::entryKeyForLevel(store::kFirstMovePrefix, 1);
    int completedAt = 0;
    for (int write = 1; write <= 8 && !completedAt; ++write) {
        for (int step = 0; step <= static_cast<int>(InfoUtils::WriteStep::FileRenamed); ++step) {
            SCOPED_TRACE("killed at write " + std::to_string(write) + ", step " + kStepNames[step]);
            // One win and one loss so far at level 1, the highest unlocked: a win opens level 2.
            for (const auto& entry : std::filesystem::directory_iterator(home())) std::filesystem::remove(entry);
            restart();
            ASSERT_TRUE(store().setStringsForKeys(store::kGroupBase, {{statsKey, "1|1|0|1"}, {firstKey, "1"}}));
            restart();

            Writer writer({"game", std::to_string(write), std::to_string(step), "1", "win"});
            ASSERT_TRUE(writer.started());
            const int status = writer.wait();
            restart();
            const std::string stats = store().stringForKey(store::kGroupBase, statsKey);
            const bool counted = stats == "1|2|0|1";
            EXPECT_TRUE(counted || stats == "1|1|0|1") << stats;
            EXPECT_EQ(Player::getLevel(), counted ? 2 : 1);
            EXPECT_EQ(Player::isFirst(1), !counted);
            if (!counted) {
                EXPECT_EQ(Player::getLastChoiceLevel(), 1);
            }
            if (WIFEXITED(status)) {
                // This write never came: the save had finished.
                EXPECT_EQ(WEXITSTATUS(status), 0);
                EXPECT_TRUE(counted);
                EXPECT_EQ(Player::getLastChoiceLevel(), 2);
                completedAt = write;
                break;
            }
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
    }
    EXPECT_GT(completedAt, 1) << "the save never wrote or never finished";
}

// Kills a writer at random moments, inside the platform's file and settings writes as well.
TEST_F(StoreKill, WriterKilledAtRandomMomentsLosesAtMostTheWriteUnderWay) {
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    for (int round = 0; round < 16; ++round) {
        restart();
        Writer writer({"loop", store::kGroupBase, store::kCoins});
        ASSERT_TRUE(writer.started());
        // Kill it a random moment after its first completed write, in the middle of others.
        ASSERT_TRUE(writer.waitForFirstLine());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        writer.killNow();
        writer.wait();
        // Numbers restart at 1 in each writer; the last one printed was stored completely.
        long last = 0;
        const std::string printed = writer.output();
        if (auto end = printed.rfind('\n'); end != std::string::npos) {
            auto start = printed.rfind('\n', end - 1);
            last = std::stol(printed.substr(start == std::string::npos ? 0 : start + 1));
        }
        restart();
        const std::string text = store().stringForKey(store::kGroupBase, store::kCoins);
        const long now = text.empty() ? 0 : std::stol(text);
        ASSERT_GE(last, 1);
        EXPECT_TRUE(now == last || now == last + 1) << "round " << round << ": " << now << " after " << last;
    }
}

}  // namespace
