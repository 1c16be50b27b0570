// Exporting a game to a game file in the player's documents folder (game_file_folders), for
// the history rows and the replay: no save dialog.
//
// The folder is created when it is missing. The file is named after the moment of the export,
// "varnesh-YYYYMMDD-HHMMSS.pgn" in local time, with "-2", "-3", ... when that name is taken; a
// file that is there already is never replaced (plat::writeUniqueFile). It holds the one game,
// its moves in the notation of the language (MoveListView::preferredNotation).
//
// What the player sees: a toast with the full path of the file written, or, when nothing could
// be written (no documents folder, a folder that cannot be made or written), a toast saying so
// and why in one line. A failed write is never reported as done.
#pragma once

#include <ctime>
#include <string>

#include "Classes/notation/Pgn.h"

namespace game_file_export {

struct Outcome {
    bool ok = false;
    std::string path;   // the file written
    std::string error;  // why nothing was written
};

// Writes the game as above into folder (the documents folder when empty).
Outcome exportGame(const PgnGame& game, std::time_t now = std::time(nullptr), const std::string& folder = "");
// The toast's line for an outcome: where the file is, or why nothing was written.
std::string describe(const Outcome& outcome);

}  // namespace game_file_export
