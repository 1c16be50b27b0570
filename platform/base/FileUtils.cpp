/*
 * Finds resource files and reads and writes whole files, including property lists. Reads take a
 * resource name and pass through fullPathOf, which tries the search paths in order and then the
 * resource root; writes take a full path and replace the target atomically. The root is chosen
 * once at construction and can be replaced later. Stored folders end in a slash, so paths are
 * built by plain joining.
 */
#include "platform/base/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/base/AtomicFile.h"
#include "platform/base/Plist.h"

#ifndef VARNESH_DEFAULT_RESOURCE_DIR
#define VARNESH_DEFAULT_RESOURCE_DIR "Resources"
#endif

namespace plat {

namespace {

std::unique_ptr<FileUtils>& instance() {
    static std::unique_ptr<FileUtils> p;
    return p;
}

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool isRegularFile(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    auto& p = instance();
    if (!p) p.reset(new FileUtils());
    return p.get();
}

void FileUtils::destroyInstance() { instance().reset(); }

std::string FileUtils::executablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink adds no terminator and cuts silently, so only a count below the buffer size
        // proves the name is whole.
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);  // the name may have been cut: try again with room
    }
}

// Picks the root in order of preference: the environment value, taken unchecked, then folders near
// the executable, then the built-in one. For "/opt/bin/app" the second step tries
// "/opt/bin/../share/varnesh/Resources/" and "/opt/bin/Resources/".
std::string FileUtils::findResourceRoot(const std::string& executable, const char* environment,
                                        const std::string& builtIn) {
    if (environment && *environment) return withSlash(environment);
    std::vector<std::string> candidates;
    if (auto slash = executable.find_last_of('/'); slash != std::string::npos && isAbsolute(executable)) {
        const std::string folder = executable.substr(0, slash + 1);
        candidates.push_back(folder + "../share/varnesh/Resources/");
        candidates.push_back(folder + "Resources/");
    }
    if (!builtIn.empty()) candidates.push_back(withSlash(builtIn));
    for (const auto& candidate : candidates) {
        // The marker file tells a real resource root from a folder that merely has the right name.
        if (!isRegularFile(candidate + kResourceMarker)) continue;
        if (candidate == withSlash(builtIn)) return candidate;
        // Spell a root found beside the executable without "bin/../", for messages and logs.
        std::error_code error;
        const auto canonical = std::filesystem::weakly_canonical(candidate, error);
        return error ? candidate : withSlash(canonical.string());
    }
    // No candidate had the marker; the built-in root is returned anyway, so later lookups simply
    // find nothing there.
    return withSlash(builtIn);
}

FileUtils::FileUtils()
    : resourceRoot_(findResourceRoot(executablePath(), std::getenv("VARNESH_RESOURCES"), VARNESH_DEFAULT_RESOURCE_DIR)) {}

void FileUtils::setDefaultResourceRootPath(const std::string& path) { resourceRoot_ = withSlash(path); }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) addSearchPath(p);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), p);
    else
        searchPaths_.push_back(p);
}

std::string FileUtils::fullPathOf(const std::string& filename) const {
    if (filename.empty()) return {};
    // Absolute names bypass the search paths and the root.
    if (isAbsolute(filename)) return isRegularFile(filename) ? filename : std::string();
    for (const auto& sp : searchPaths_) {
        // Relative search paths are joined to the root at lookup time, so changing the root moves
        // them too. The first match wins, which lets a path added at the front override the
        // others.
        std::string candidate = (isAbsolute(sp) ? sp : resourceRoot_ + sp) + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = resourceRoot_ + filename;
    return isRegularFile(candidate) ? candidate : std::string();
}

bool FileUtils::fileExists(const std::string& filename) const { return !fullPathOf(filename).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Returns an empty string for a missing, unreadable or empty file alike; fileExists tells a
// missing one apart.
std::string FileUtils::readText(const std::string& filename) const {
    std::string path = fullPathOf(filename);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {};
    return data;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string s = readText(filename);
    return std::vector<unsigned char>(s.begin(), s.end());
}

// Order of choice: the override, VARNESH_HOME, XDG_DATA_HOME, then HOME. The folder is created on
// each call, but a failure to create it is not reported; it shows up when a write fails.
std::string FileUtils::getWritablePath() const {
    std::string dir;
    if (!writableOverride_.empty()) {
        dir = writableOverride_;
    } else if (const char* home = std::getenv("VARNESH_HOME"); home && *home) {
        // A relative XDG_DATA_HOME is ignored, as the XDG convention asks, and HOME is used.
        dir = home;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && isAbsolute(xdg)) {
        dir = withSlash(xdg) + "varnesh";
    } else {
        dir = withSlash(envOr("HOME", "/tmp")) + ".local/share/varnesh";
    }
    dir = withSlash(dir);
    createDirectory(dir);
    return dir;
}

// An empty path drops the override and returns to the environment's choice.
void FileUtils::setWritablePath(const std::string& path) { writableOverride_ = path.empty() ? path : withSlash(path); }

// Drops the status, so a missing file and a damaged one may look the same; callers that care use
// the overload below.
ValueMap FileUtils::readValueMap(const std::string& filename) const {
    ValueMap map;
    readValueMap(filename, map);
    return map;
}

bool FileUtils::readValueMap(const std::string& filename, ValueMap& out) const {
    out.clear();
    const std::string path = fullPathOf(filename);
    if (path.empty()) return true;  // missing: nothing damaged
    // A file beyond the property-list limit is refused without reading it into memory.
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (static_cast<unsigned long long>(st.st_size) > kMaxPlistBytes) return false;
    return readValueMapFromPlistData(readText(path), out);
}

bool FileUtils::writeValueMap(const ValueMap& map, const std::string& fullPath) const {
    return writeFileAtomically(fullPath, valueMapToPlistXml(map));
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    return writeFileAtomically(fullPath, data);
}

// Also false when the file did not exist.
bool FileUtils::removeFile(const std::string& fullPath) const { return ::unlink(fullPath.c_str()) == 0; }

// Creates each missing parent in turn: "/a/b/" makes "/a", then "/a/b", then meets the full path,
// which already exists.
bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading slash and moves past the one found last; at the
        // end npos makes substr take the whole path.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty() || partial == "/") continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also reported when a plain file has that name, so the result is checked to be a
    // folder.
    return isDirectoryExist(path);
}

}  // namespace plat
