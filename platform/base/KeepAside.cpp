/*
 * Gives an existing regular file a second, timestamped name in its own folder, leaving the first
 * name in place. A hard link is tried first, and an exclusive, flushed copy when linking fails.
 * Both refuse a name that exists, and that EEXIST answer drives the search for a free one, so
 * errno must survive the helper's cleanup.
 */
#include "platform/base/KeepAside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace plat {

namespace {

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // A file directly under the root keeps "/" as its folder; cutting at the slash would leave an
    // empty path.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Copies from to a new file to (which must not exist yet), flushed to disk. The errno of the
// failing step is kept, so EEXIST tells the caller to try another name.
bool copyExclusive(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        // close may change errno, and the caller needs to see EEXIST from the open above.
        int err = errno;
        ::close(in);
        errno = err;
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // write may take fewer bytes than asked, so the loop goes on from the first unwritten
        // byte.
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ok = false;
            else done += w;
        }
        if (!ok) break;
    }
    ok = ok && ::fsync(out) == 0;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok) {
        ::unlink(to.c_str());
        // The partial copy is gone and errno gets a fixed value that cannot be mistaken for
        // EEXIST, which would send the caller on to another name.
        errno = EIO;
    }
    return ok;
}

}  // namespace

std::string keptFileName(const std::string& path, std::time_t now) {
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return path + ".rejected-" + stamp;
}

bool keepFileAside(const std::string& path, std::string* keptPath, std::time_t now) {
    if (keptPath) keptPath->clear();
    struct stat st{};
    // lstat does not follow a symbolic link, so a link at this path fails the regular-file test
    // below. Only ENOENT counts as nothing to keep.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode)) return false;
    const std::string base = keptFileName(path, now);
    // Several files kept within one second share a stamp: the first gets the bare name, the next
    // "-2", up to "-999", after which the call fails.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (::link(path.c_str(), aside.c_str()) != 0) {
            if (errno == EEXIST) continue;
            if (!copyExclusive(path, aside)) {
                if (errno == EEXIST) continue;
                return {};
            }
        }
        int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);  // best effort, like the atomic writes
            ::close(dir);
        }
        if (keptPath) *keptPath = aside;
        return true;
    }
    return false;
}

}  // namespace plat
