/*
 * Stores bytes under the first free name of a numbered series without replacing an existing file.
 * The bytes go to a hidden temporary file first, which is then hard-linked to the candidate name,
 * so that name appears only with its full contents. Where linking fails for a reason other than a
 * taken name, the target is created exclusively and written directly. The temporary name is
 * removed at the end on either path.
 */
#include "platform/base/UniqueFile.h"

#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace plat {

namespace {

// Writes, flushes and closes fd; the errno of a failing step is kept.
bool finish(int fd, const std::string& bytes) {
    // mkstemp creates its file with mode 0600, so the mode is widened here; a hard link shares it.
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    const int err = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok && err) errno = err;
    return ok;
}

// Reads errno, so it must be called before any cleanup that could change it.
UniqueFileResult failed(const char* step) {
    UniqueFileResult r;
    r.error = std::string(step) + ": " + std::strerror(errno);
    return r;
}

void syncFolder(const std::string& folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);  // best effort: the file is in place
        ::close(dir);
    }
}

}  // namespace

UniqueFileResult writeUniqueFile(const std::string& folder, const std::string& stem, const std::string& extension,
                                 const std::string& bytes) {
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // With stem "game" and extension ".txt" the names run game.txt, game-2.txt, up to
    // game-999.txt.
    auto nameAt = [&](int n) { return base + stem + (n == 1 ? "" : "-" + std::to_string(n)) + extension; };

    // The temporary file sits in the target folder because a hard link cannot cross file systems.
    std::string pattern = base + "." + stem + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return failed("cannot create a file");
    const std::string temp(name.data());
    if (!finish(fd, bytes)) {
        UniqueFileResult r = failed("cannot write");
        ::unlink(temp.c_str());
        return r;
    }
    UniqueFileResult r;
    bool linked = true;
    for (int n = 1; n < 1000 && !r.ok; ++n) {
        const std::string target = nameAt(n);
        if (linked) {
            if (::link(temp.c_str(), target.c_str()) == 0) {
                r.ok = true;
                r.path = target;
                break;
            }
            if (errno == EEXIST) continue;
            // Stays false for the remaining numbers, and this same number is tried again by the
            // exclusive open below.
            linked = false;  // no links here: create the name itself
        }
        // O_EXCL makes the test for a free name and its creation one step, so a file another
        // program creates meanwhile is not overwritten.
        int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (out < 0) {
            if (errno == EEXIST) continue;
            r = failed("cannot create the file");
            break;
        }
        if (!finish(out, bytes)) {
            r = failed("cannot write");
            ::unlink(target.c_str());
            break;
        }
        r.ok = true;
        r.path = target;
    }
    // An empty error here means that each of the 999 names was taken.
    if (!r.ok && r.error.empty()) r.error = "no free file name";
    ::unlink(temp.c_str());
    if (r.ok) syncFolder(folder.empty() ? "." : folder);
    return r;
}

}  // namespace plat
