/*
 * Checks a lock on a folder that one holder has at a time: refusal within one process and across
 * processes, release on reset, at scope end or when the holder dies, and a folder with no place
 * for the lock file. Every test locks a temporary folder of its own. Other holders are real forked
 * children, which answer through exit codes or pipes, because a gtest failure recorded in a child
 * never reaches the parent's results.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/base/InstanceLock.h"
#include "tests/platform_core/TempDir.h"

using plat::InstanceLock;

namespace {

// Runs body in a child process and returns its exit code (-1 when it did not exit normally).
template <typename F>
int inChild(F body) {
    pid_t pid = ::fork();
    // The child leaves through _exit, so it neither carries on with the rest of the test nor
    // flushes stdio buffers copied from the parent.
    if (pid == 0) ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal also gives -1, which cannot be mistaken for the codes 0, 1 and 2
    // of childTries.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Exit code of a child that tries the lock: 0 acquired, 1 held elsewhere, 2 unavailable.
int childTries(const std::string& dir) {
    return inChild([&] {
        InstanceLock::Outcome outcome{};
        // The lock is local to this body, so a child that gets it destroys it on return, before
        // _exit runs.
        auto lock = InstanceLock::tryAcquire(dir, &outcome);
        if (lock) return 0;
        return outcome == InstanceLock::Outcome::HeldElsewhere ? 1 : 2;
    });
}

TEST(InstanceLock, SecondHolderInOneProcessIsRefusedUntilTheFirstIsReleased) {
    plat_test::TempDir dir;
    auto first = InstanceLock::tryAcquire(dir.path());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path(), dir.file("varnesh.lock"));

    // Starts at the opposite value, so the check below passes only if the refused call writes the
    // outcome.
    InstanceLock::Outcome outcome = InstanceLock::Outcome::Acquired;
    std::string message;
    auto second = InstanceLock::tryAcquire(dir.path(), &outcome, &message);
    EXPECT_FALSE(second);
    EXPECT_EQ(outcome, InstanceLock::Outcome::HeldElsewhere);
    EXPECT_NE(message.find(dir.path()), std::string::npos) << message;
    EXPECT_NE(message.find("process " + std::to_string(::getpid())), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";

    first.reset();
    // The folder without its trailing slash names the same lock.
    std::string bare = dir.path().substr(0, dir.path().size() - 1);
    // The outcome still says HeldElsewhere from the refusal, so a success has to overwrite it.
    auto third = InstanceLock::tryAcquire(bare, &outcome, &message);
    EXPECT_TRUE(third);
    EXPECT_EQ(outcome, InstanceLock::Outcome::Acquired);
}

TEST(InstanceLock, AnotherProcessIsRefusedWhileItIsHeldAndMayTakeItAfter) {
    plat_test::TempDir dir;
    {
        auto lock = InstanceLock::tryAcquire(dir.path());
        ASSERT_TRUE(lock);
        EXPECT_EQ(childTries(dir.path()), 1);
    }
    EXPECT_EQ(childTries(dir.path()), 0);
}

TEST(InstanceLock, HolderThatDiesWithoutReleasingLeavesNoStaleLock) {
    plat_test::TempDir dir;
    // One pipe tells the parent that the child has tried the lock; the other keeps the child alive
    // until the parent has looked.
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto lock = InstanceLock::tryAcquire(dir.path());
        char c = lock ? 'y' : 'n';
        if (::write(toParent[1], &c, 1) != 1) ::_exit(3);
        if (::read(toChild[0], &c, 1) != 1) ::_exit(3);
        ::_exit(0);  // no destructor runs: the kernel must drop the lock
    }
    char c = 0;
    // This blocking read is the barrier: without it the parent could try the lock before the child
    // has it.
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    InstanceLock::Outcome outcome{};
    std::string message;
    EXPECT_FALSE(InstanceLock::tryAcquire(dir.path(), &outcome, &message));
    EXPECT_EQ(outcome, InstanceLock::Outcome::HeldElsewhere);
    EXPECT_NE(message.find("process " + std::to_string(pid)), std::string::npos) << message;

    ASSERT_EQ(::write(toChild[1], "x", 1), 1);
    int status = 0;
    // The child must be gone before the retry, since its lock lasts as long as its process.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);

    EXPECT_TRUE(InstanceLock::tryAcquire(dir.path(), &outcome));
    EXPECT_EQ(outcome, InstanceLock::Outcome::Acquired);
}

TEST(InstanceLock, FolderThatCannotHoldALockFileIsUnavailable) {
    plat_test::TempDir dir;
    InstanceLock::Outcome outcome{};
    std::string message;
    EXPECT_FALSE(InstanceLock::tryAcquire(dir.file("missing/folder"), &outcome, &message));
    EXPECT_EQ(outcome, InstanceLock::Outcome::Unavailable);
    EXPECT_NE(message.find("missing/folder"), std::string::npos) << message;
}

}  // namespace
