// One running program per writable directory.
//
// The settings store and the protected groups are read once at start and written back whole,
// so two programs sharing one writable directory (two copies of the game, or the data tool
// writing while the game runs) would overwrite each other's changes and integrity tokens.
// Every program that writes there first takes this lock, and keeps the returned object for as
// long as it may write:
//
//     plat::InstanceLock::Outcome outcome;
//     std::string message;
//     auto lock = plat::InstanceLock::tryAcquire(plat::FileUtils::getInstance()->getWritablePath(),
//                                                &outcome, &message);
//     if (!lock) { std::fprintf(stderr, "%s\n", message.c_str()); return 1; }
//
// The lock is an advisory, non-blocking flock(2) on the file "varnesh.lock" in the directory;
// it holds the holder's process id as text, for the message a second program prints. The
// kernel drops the lock when its holder ends in any way (a crash included), so a stale lock
// file never blocks the next start; the file itself is left in place on purpose (removing a
// lock file lets two programs lock two different files). The lock belongs to the open file,
// not to the process: a second tryAcquire in the same process on the same directory also
// fails while the first object lives. A child made by fork shares its parent's open file and so
// keeps the lock alive while it runs; a program started with exec does not (close-on-exec).
//
// Outcomes: Acquired; HeldElsewhere (another program holds it: the caller must not write, and
// the game says so in one line and ends); Unavailable (the lock file cannot be opened or locked,
// e.g. a missing or read-only folder or a file system without locks: nothing can be promised;
// the data tool refuses to write, the game may go on and its writes there fail on their own).
// Any thread; one object per program is enough.
#pragma once

#include <memory>
#include <string>

namespace plat {

class InstanceLock {
public:
    enum class Outcome { Acquired, HeldElsewhere, Unavailable };

    // Name of the lock file inside the directory.
    static constexpr const char* kFileName = "varnesh.lock";

    // Takes the lock of dir (a folder, with or without a trailing '/') without waiting. Null
    // when it is not taken; then *outcome tells why and *message holds one line for the user
    // (naming the folder and, when known, the holder's process id). Both may be null.
    static std::unique_ptr<InstanceLock> tryAcquire(const std::string& dir, Outcome* outcome = nullptr,
                                                    std::string* message = nullptr);

    // Releases the lock.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Full path of the lock file.
    const std::string& path() const { return path_; }

private:
    InstanceLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::string path_;
};

}  // namespace plat
