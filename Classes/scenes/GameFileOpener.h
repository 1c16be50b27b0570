// Opening a game file (PGN) into the replay: from the command line, a file dropped on the
// window (the custom event plat::kFileDroppedEvent) or any other opener.
//
// What the player sees: the file's first game in the replay, with the game's names and result;
// when the file holds several games, a toast says how many and that the first is shown. A file
// that cannot be read (missing, too large, not a game file, a game that does not start from the
// start position) leaves the screen as it was and a toast says why in one line; a game whose
// move is refused replays up to that move, and the toast says which. While a game is being
// played, a file is not opened (a toast says so), so the game is never left by a drop.
//
// The store is never written: an opened game is not added to the history.
#pragma once

#include <string>

class GameFileOpener {
public:
    // Opens the file as above; whether the replay was shown.
    static bool open(const std::string& path);
    // Listens for dropped files from now on (once per launch: the listener lives with the
    // director's event dispatcher).
    static void listenForDrops();
};
