#include "platform/base/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace plat {

namespace {

// Process id written in the lock file by its holder, or "" when it cannot be read.
std::string readHolder(int fd) {
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return {};
    std::string text(buf, static_cast<size_t>(n));
    auto end = text.find_first_not_of("0123456789");
    return text.substr(0, end);
}

void writeHolder(int fd) {
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0) return;  // best effort: the pid only feeds a message
    ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)n;
}

}  // namespace

std::unique_ptr<InstanceLock> InstanceLock::tryAcquire(const std::string& dir, Outcome* outcome,
                                                       std::string* message) {
    auto report = [&](Outcome o, std::string text) {
        if (outcome) *outcome = o;
        if (message) *message = std::move(text);
    };
    std::string folder = dir.empty() ? std::string("./") : dir;
    if (folder.back() != '/') folder += '/';
    std::string path = folder + kFileName;

    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        report(Outcome::Unavailable, "cannot open the lock file " + path + ": " + std::strerror(errno));
        return nullptr;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int err = errno;
        if (err == EWOULDBLOCK) {
            std::string holder = readHolder(fd);
            ::close(fd);
            report(Outcome::HeldElsewhere, "another Varnesh program is using the data folder " + folder +
                                               (holder.empty() ? std::string() : " (process " + holder + ")") +
                                               "; close it first");
        } else {
            ::close(fd);
            report(Outcome::Unavailable, "cannot lock " + path + ": " + std::strerror(err));
        }
        return nullptr;
    }
    writeHolder(fd);
    report(Outcome::Acquired, {});
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd, path));
}

InstanceLock::~InstanceLock() {
    // Closing the only descriptor of the open file releases the lock; the pid is left in the
    // file and is harmless, since only a held lock makes anyone read it.
    ::close(fd_);
}

}  // namespace plat
