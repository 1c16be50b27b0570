/*
 * Writes a file by filling a temporary sibling, flushing it and renaming it over the target,
 * reporting each step to an optional observer. A failure up to the rename removes the temporary
 * file and leaves the target alone.
 */
#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace plat {

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // write may accept fewer bytes than asked, so the loop advances by the count taken and
        // offers the rest.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

namespace {

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& bytes,
                         const AtomicWriteObserver& observer) {
    if (path.empty() || path.back() == '/') return false;
    auto notify = [&](AtomicWriteStep step) {
        if (observer) observer(step);
    };

    // The temporary file shares the target's folder because rename cannot cross file systems.
    std::string pattern = path + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    std::string tempPath(name.data());
    auto fail = [&]() {
        ::close(fd);
        ::unlink(tempPath.c_str());
        return false;
    };
    // mkstemp creates the file readable by the user only, which suits settings and stores.
    notify(AtomicWriteStep::Opened);

    // Split only to give observers a point with partial contents; 5 bytes go as 2 and 3.
    size_t half = bytes.size() / 2;
    if (!writeAll(fd, bytes.data(), half)) return fail();
    notify(AtomicWriteStep::HalfWritten);
    if (!writeAll(fd, bytes.data() + half, bytes.size() - half)) return fail();
    notify(AtomicWriteStep::Written);
    if (::fsync(fd) != 0) return fail();
    notify(AtomicWriteStep::Synced);
    // After a failed close the descriptor must not be closed again, so this path skips fail().
    if (::close(fd) != 0) {
        ::unlink(tempPath.c_str());
        return false;
    }
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return false;
    }
    notify(AtomicWriteStep::Renamed);

    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);  // best effort: the file is already in place
        ::close(dir);
    }
    return true;
}

}  // namespace plat
