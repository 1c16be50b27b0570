// OpenFileLayer: "Open file" without a system dialog — a popup (PopupLayer titled "FileOpen",
// with a close button) listing the game files found in the player's folders
// (game_file_folders: documents, downloads, the folder the program was started from), newest
// first, and then, for a file of several games, the list of its games.
//
// What the player sees, by state:
//   Files  one row per file: its name and, under it, when it was changed and, for a small file
//          (at most 256 KiB, read when its row first shows), its game's players and date or
//          the number of its games. A line under the title says where the program looked;
//          with no file found, "FileNoneFound" stands in the list.
//   Games  the title is the file's name; one row per game: its number, the players, and under
//          them the date, the result and the number of moves.
//
// What each control does in each state:
//   | control         | Files                                       | Games                      |
//   |-----------------|---------------------------------------------|----------------------------|
//   | tap on a row    | reads the file: refused -> one-line toast,  | opens the game in the      |
//   |                 | the list stays; one game -> the replay;     | replay (GameFileOpener)    |
//   |                 | several -> Games                            |                            |
//   | back key, and   | closes the popup                            | back to Files when the     |
//   | the back arrow  | (no arrow)                                  | popup began with the files |
//   | (games only)    |                                             | (the arrow shows only then)|
//   |                 |                                             | else the key closes        |
//   | close button    | closes the popup                            | closes the popup           |
// A row pressed and then dragged scrolls the list and opens nothing; the mouse wheel scrolls
// it. Nothing here writes the store.
#pragma once

#include <string>
#include <vector>

#include "Classes/notation/Pgn.h"
#include "Classes/popups/PopupLayer.h"
#include "Classes/scenes/GameFileFolders.h"
#include "platform/ui/TableView.h"

class OpenFileLayer : public PopupLayer, public plat::TableViewDataSource {
public:
    enum class State { Files, Games };

    // The files found now.
    static plat::RefPtr<OpenFileLayer> create();
    // The games of a file already read (a file opened from the command line or dropped).
    static plat::RefPtr<OpenFileLayer> createForGames(PgnFile file, const std::string& path);

    void backKeyPressed() override;

    plat::Size cellSizeForTable(plat::TableView* table) override;
    plat::RefPtr<plat::TableViewCell> tableCellAtIndex(plat::TableView* table, long idx) override;
    long numberOfCellsInTableView(plat::TableView* table) override;

    State getState() const { return state; }
    plat::TableView* getTableView() const { return table.get(); }
    const std::vector<game_file_folders::FoundFile>& getFiles() const { return files; }

    static constexpr float kRowHeight = 110;

protected:
    OpenFileLayer() = default;
    bool initWith(State first);
    void show(State next);
    void rowTapped(long row);
    void fileChosen(size_t index);
    // The line under a file's name ("" until it is known).
    const std::string& fileDetail(size_t index);

    State state = State::Files;
    bool beganWithFiles = true;
    std::vector<game_file_folders::FoundFile> files;
    std::vector<std::string> details;
    std::vector<bool> detailRead;
    PgnFile openedFile;
    std::string openedName;
    plat::RefPtr<plat::TableView> table;
    plat::Label* subtitle = nullptr;
    plat::Label* emptyLabel = nullptr;
    plat::Node* backButton = nullptr;
};
