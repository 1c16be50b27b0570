// Files of the program: resources found through search paths, the writable directory, and
// value-map (property-list) files.
//
// Resources: a relative name is looked up in each search path in order (a relative search path
// is taken inside the resource root), then in the root itself; the first existing file wins.
// The resource root is found once, when the instance is created, in this order:
//   1. $VARNESH_RESOURCES when set and not empty, taken as it is (the override);
//   2. <folder of the executable>/../share/varnesh/Resources: an installed program,
//      <prefix>/bin/varnesh with <prefix>/share/varnesh/Resources (what `cmake --install` lays out);
//   3. <folder of the executable>/Resources: a program folder carried around whole;
//   4. the folder fixed at build time (VARNESH_RESOURCE_DIR, the source tree's Resources): the
//      build tree, whose programs sit in folders of their own under the build folder;
//   5. when none of 2-4 holds the marker file, the folder fixed at build time anyway.
// Candidates 2-4 count only when they hold the marker kResourceMarker ("data/book", the opening
// book every program of ours reads), so an unrelated "Resources" folder is passed over. The
// executable is the one the kernel reports (/proc/self/exe, symbolic links resolved).
//
// Writable directory: VARNESH_HOME when set, else $XDG_DATA_HOME/varnesh, else
// ~/.local/share/varnesh; created on first use; always ends in '/'.
//
// Every write replaces its file atomically (see AtomicFile.h). Main thread, like the rest of
// the layer, except the pure path and read functions, which are safe from any thread once the
// search paths are set.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Value.h"

namespace plat {

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // Resource root, ending in '/'.
    const std::string& getDefaultResourceRootPath() const { return resourceRoot_; }
    // A file every resource root holds, relative to it.
    static constexpr const char* kResourceMarker = "data/book";
    // The resource root the search order above picks (ending in '/') for an executable at
    // executablePath ("" when unknown: steps 2 and 3 are skipped), the value of the environment
    // variable (null when unset) and the folder fixed at build time.
    static std::string findResourceRoot(const std::string& executablePath, const char* environment,
                                        const std::string& builtIn);
    // Full path of the running executable; "" when the system does not tell.
    static std::string executablePath();
    void setDefaultResourceRootPath(const std::string& path);

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Full path of a resource; an absolute path is returned as it is when the file exists;
    // "" when nothing is found.
    std::string fullPathOf(const std::string& filename) const;
    // Whether a file (absolute path or resource name) exists and is a regular file.
    bool fileExists(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;

    // Whole contents of a file (absolute path or resource name); "" when it cannot be read.
    std::string readText(const std::string& filename) const;
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;

    // Writable directory, ending in '/'. setWritablePath overrides the environment
    // ("" returns to it).
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Value map of a property-list file; an empty map when it is missing, damaged or not a
    // dict plist.
    ValueMap readValueMap(const std::string& filename) const;
    // The same, telling a damaged file from a missing one: false when the file exists but is
    // refused by the checks of Plist.h (larger than kMaxPlistBytes, too deep, not XML, ...),
    // does not parse or is not a dict plist; out is empty then. A missing file gives true.
    bool readValueMap(const std::string& filename, ValueMap& out) const;
    // Writes a value map as an XML property list; false when the file could not be replaced
    // (then the old file is untouched).
    bool writeValueMap(const ValueMap& map, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;

    bool removeFile(const std::string& fullPath) const;
    // Creates a folder and its missing parents; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;

private:
    FileUtils();
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writableOverride_;
};

}  // namespace plat
