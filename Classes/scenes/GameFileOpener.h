// Opening a game file (PGN) into the replay: from the command line, a file dropped on the
// window (the custom event plat::kFileDroppedEvent), the history's "Open file" list
// (OpenFileLayer) or any other opener.
//
// What the player sees: a file of one game opens in the replay, with the game's names and
// result; a file of several games shows the list of its games first (OpenFileLayer over the
// screen shown), and a tap opens one. A file that cannot be read (missing, too large, not a
// game file, a game that does not start from the start position) leaves the screen as it was
// and a toast says why in one line; a game whose move is refused replays up to that move, and
// the toast says which. While a game is being played, a file is not opened (a toast says so),
// so the game is never left by a drop.
//
// The store is never written: an opened game is not added to the history (the replay's Keep
// does that).
#pragma once

#include <optional>
#include <string>

#include "Classes/notation/Pgn.h"

class GameFileOpener {
public:
    // Opens the file as above; whether the replay or the list of its games was shown.
    static bool open(const std::string& path);
    // Reads the file; nothing, with the toast's one line in refusal, when it holds no game
    // that can be shown.
    static std::optional<PgnFile> read(const std::string& path, std::string& refusal);
    // Opens one game of a file in the replay; false (and a toast saying why) when it cannot be
    // replayed.
    static bool openGame(const PgnGame& game);
    // Listens for dropped files from now on (once per launch: the listener lives with the
    // director's event dispatcher).
    static void listenForDrops();
};
