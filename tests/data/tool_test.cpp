// varnesh-data against a live data folder: it refuses to write while another program holds
// the folder's instance lock, and writes once the lock is free.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Classes/data/StoreKeys.h"
#include "StoreFixture.h"
#include "platform/base/InstanceLock.h"

extern char** environ;

namespace {

struct ToolRun {
    int exitCode = -1;  // -1 when the tool did not exit normally
    std::string errors;
};

// Runs the tool with the arguments, the test's environment (VARNESH_HOME) and its standard
// error on a pipe.
ToolRun runTool(std::vector<std::string> args) {
    ToolRun run;
    int fds[2];
    if (::pipe(fds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    args.insert(args.begin(), VARNESH_DATA_TOOL);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char buffer[4096];
    for (ssize_t n; spawned && (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        run.errors.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (spawned && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

class DataTool : public StoreTest {};

TEST_F(DataTool, SetIsRefusedWhileTheFolderIsLockedAndWorksAfter) {
    ASSERT_TRUE(InfoUtils::getInstance()->setStringForKey(store::kGroupBase, store::kCoins, "500"));
    restart();
    const std::string before = readFile(groupFile(store::kGroupBase));
    const std::string settingsBefore = readFile(home() + "UserDefault.plist");
    {
        // This process plays the running game.
        auto lock = plat::InstanceLock::tryAcquire(home());
        ASSERT_TRUE(lock);
        const ToolRun refused = runTool({"set", store::kGroupBase, store::kCoins, "99999"});
        EXPECT_EQ(refused.exitCode, 1);
        ASSERT_FALSE(refused.errors.empty());
        EXPECT_EQ(refused.errors.find('\n'), refused.errors.size() - 1) << "one line: " << refused.errors;
        EXPECT_NE(refused.errors.find(std::to_string(::getpid())), std::string::npos) << refused.errors;
        EXPECT_TRUE(readFile(groupFile(store::kGroupBase)) == before);
        EXPECT_TRUE(readFile(home() + "UserDefault.plist") == settingsBefore);
        // Reading is still allowed.
        EXPECT_EQ(runTool({"verify"}).exitCode, 0);
    }
    const ToolRun allowed = runTool({"set", store::kGroupBase, store::kCoins, "99999"});
    EXPECT_EQ(allowed.exitCode, 0) << allowed.errors;
    restart();
    EXPECT_EQ(InfoUtils::getInstance()->stringForKey(store::kGroupBase, store::kCoins), "99999");
}

}  // namespace
