/*
 * Spawns a program directly from an argument vector and sees to it that the finished child is
 * reaped, either by the caller or by a detached thread.
 */
#include "platform/bridge/ProcessLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

namespace plat {

namespace {

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal can interrupt the wait while the child still runs, so only other errors end the
        // loop.
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int launchProcess(const std::vector<std::string>& argv, bool wait) {
    if (argv.empty() || argv[0].empty()) return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // These pointers refer to argv's own strings, so argv must stay unchanged until the spawn
    // returns. The closing null marks the end of the list.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawnp returns the error number itself, so rc rather than errno is turned into
        // text.
        std::fprintf(stderr, "bridge: cannot start %s: %s\n", argv[0].c_str(), std::strerror(rc));
        return -1;
    }
    if (wait) return waitFor(pid);
    // Without a waitpid the exited child would remain as a zombie while this program runs.
    std::thread([pid] { waitFor(pid); }).detach();
    return 0;
}

}  // namespace plat
