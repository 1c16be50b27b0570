// Where the player's game files are: the documents folder (written by an export) and the
// folders "Open file" looks in, with the game files found there.
//
// The documents folder is $XDG_DOCUMENTS_DIR when it is set to an absolute path, else
// ~/Documents ($HOME); "" when neither is known. "Open file" looks in the documents folder,
// the downloads folder ($XDG_DOWNLOAD_DIR, else ~/Downloads) and the folder the program was
// started from (its current folder), each once, without going into subfolders. A game file is
// a regular file whose name ends in ".pgn" (any case); hidden files are left out.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace game_file_folders {

std::string documentsFolder();
// The folders looked in, in the order above, without repeats and without missing folders.
std::vector<std::string> searchFolders();

struct FoundFile {
    std::string path;
    std::string name;       // the file name
    std::time_t modified = 0;
    std::uintmax_t bytes = 0;
};
// The game files of the search folders, newest first (then by name); at most `limit`.
std::vector<FoundFile> findGameFiles(size_t limit = 500);

}  // namespace game_file_folders
