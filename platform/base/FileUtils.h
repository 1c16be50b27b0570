// Files of the program: resources found through search paths, the writable directory, and
// value-map (property-list) files.
//
// Resources: a relative name is looked up in each search path in order (a relative search path
// is taken inside the resource root), then in the root itself; the first existing file wins.
// The resource root is the environment variable VARNESH_RESOURCES when set, else the folder
// fixed at build time.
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
