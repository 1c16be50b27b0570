/*
 * Works out the player's folders from the environment and lists the game files in them.
 * searchFolders reduces the candidate folders to those that exist, each once, and findGameFiles
 * walks them, sorts what it found and cuts the list to the limit. The filesystem queries take an
 * error_code, so a folder that cannot be opened adds no files instead of throwing.
 */
#include "Classes/scenes/GameFileFolders.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace game_file_folders {

namespace {

// An absolute folder from the environment, else the home folder's subfolder.
std::string xdgFolder(const char* variable, const char* underHome) {
    const char* set = std::getenv(variable);
    // A relative value is treated as if the variable were not set. The same test applies to HOME,
    // and "" tells the callers that no folder is known.
    if (set && set[0] == '/') return set;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + underHome;
    return "";
}

bool isGameFileName(const std::string& name) {
    // Five characters are the least that fit a one-letter name and ".pgn"; the test also keeps the
    // substr below in range.
    if (name.size() < 5 || name[0] == '.') return false;
    std::string ext = name.substr(name.size() - 4);
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold in a non-ASCII name.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".pgn";
}

}  // namespace

std::string documentsFolder() { return xdgFolder("XDG_DOCUMENTS_DIR", "Documents"); }

std::vector<std::string> searchFolders() {
    std::error_code ec;
    std::vector<std::string> candidates = {documentsFolder(), xdgFolder("XDG_DOWNLOAD_DIR", "Downloads"),
                                           fs::current_path(ec).string()};
    std::vector<std::string> folders;
    std::vector<fs::path> seen;
    for (const std::string& folder : candidates) {
        if (folder.empty() || !fs::is_directory(folder, ec)) continue;
        // Folders are compared by canonical path, so a symbolic link to a folder already taken
        // counts as a repeat. The spelling returned is that of the first candidate that led there.
        const fs::path canonical = fs::weakly_canonical(folder, ec);
        if (std::find(seen.begin(), seen.end(), canonical) != seen.end()) continue;
        seen.push_back(canonical);
        folders.push_back(folder);
    }
    return folders;
}

std::vector<FoundFile> findGameFiles(size_t limit) {
    std::vector<FoundFile> found;
    for (const std::string& folder : searchFolders()) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // Kept apart from ec, which ends the loop: trouble with one file must not stop the
            // walk through the rest of the folder.
            std::error_code fileError;
            if (!isGameFileName(name) || !it->is_regular_file(fileError)) continue;
            FoundFile file;
            file.path = it->path().string();
            file.name = name;
            file.bytes = it->file_size(fileError);
            const auto written = it->last_write_time(fileError);
            // File times may count from another epoch than system_clock, so the age is carried
            // over instead: a file written 60 seconds ago gives -60 s, added to the system's
            // present time. If the time cannot be read, modified stays 0 and the file sorts with
            // the oldest.
            if (!fileError) {
                const auto since = written - fs::file_time_type::clock::now() + std::chrono::system_clock::now();
                file.modified = std::chrono::system_clock::to_time_t(
                    std::chrono::time_point_cast<std::chrono::system_clock::duration>(since));
            }
            found.push_back(std::move(file));
        }
    }
    std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.name < b.name;
    });
    // Cut only after sorting, so that the files dropped are the oldest ones of all the folders
    // together.
    if (found.size() > limit) found.resize(limit);
    return found;
}

}  // namespace game_file_folders
