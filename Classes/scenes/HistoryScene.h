// HistoryScene: the full-screen list of the finished games kept in the saved-games list
// (Player::getRecordGame), newest at the top.
//
// What the player sees: the title, a warning line, then one 375-point row per game with the
// kind of game and level, the date it ended, both sides' names and clocks, a win badge beside the
// winner (or a draw badge in the middle), who won and why in words between the clocks
// (EndingText.h; the reason stored with the record, or for an older record the one its final
// position shows when that is certain), and three buttons, Delete, Export and Replay. With no
// games the list is empty and "RecordEmpty" is shown.
// The back button and the back key (Escape) return to the main menu (slide from the left).
//
// Actions and the store:
// - Replay: replaces the scene at once with a ReplayScene of that record; the store is unchanged.
// - Export (between Delete and Replay): writes the game to a game file in the documents folder
//   (game_file_export) and says where, or why not, in a toast; the store is unchanged.
// - "Open file" (top right): OpenFileLayer, the game files found in the player's folders; a
//   game opened from it replays without being stored.
// - A game kept from a file (mode 2) shows "FileKeptTitle", the names it kept and no clocks.
// - Delete: opens ConfirmDeleteLayer; Confirm removes exactly that record (by its stored index)
//   with Player::deleteRecord, reloads the list and keeps the scroll position; Cancel changes
//   nothing. A row button pressed and then dragged scrolls the list and acts on nothing.
// - A record that is not a two-value list, or whose header does not decrypt into its seven
//   fields, still gets a row: the fields that cannot be read count as 0, false or empty.
//   Such a row never affects another one.
#pragma once

#include <string>
#include <vector>

#include "Classes/notation/GameMoves.h"

#include "platform/base/Value.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

// One record's header as a row reads it; missing fields are 0, false or empty.
struct HistoryHeader {
    int mode = 0;
    int level = 0;
    bool first = false;
    float blackTime = 0;
    float redTime = 0;
    std::string result;  // "0" red won, "1" black won, "2" draw, empty when unknown
    long long endTime = 0;
    bool valid = false;  // the record is a two-value list and its header decrypted
};

class HistoryScene : public plat::Scene, public plat::TableViewDataSource {
public:
    static plat::RefPtr<HistoryScene> create();
    bool init();

    // Reads the header of a saved-game record as a row shows it (see above).
    static HistoryHeader readHeader(const plat::Value& record);

    plat::Size cellSizeForTable(plat::TableView* table) override;
    plat::Size tableCellSizeForIndex(plat::TableView* table, long idx) override;
    plat::RefPtr<plat::TableViewCell> tableCellAtIndex(plat::TableView* table, long idx) override;
    long numberOfCellsInTableView(plat::TableView* table) override;

    // Reloads the records from the store, keeps the scroll position, updates the empty label.
    void reload();
    void backBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    // The stored-order index of the record whose deletion awaits confirmation (-1: none).
    int getPendingDelete() const { return pendingDelete; }
    // Called by ConfirmDeleteLayer's confirm button: deletes the pending record and reloads.
    void confirmPendingDelete();

    plat::TableView* getTableView() const { return tableView.get(); }
    const plat::ValueVector& getRecords() const { return records; }
    plat::Label* getEmptyLabel() const { return emptyLabel.get(); }

    // Row height of the list, in design points.
    static constexpr float kRowHeight = 375;

protected:
    HistoryScene() = default;
    void fillCell(plat::TableViewCell* cell, int storedIndex);
    enum class RowAction { Delete, Export, Replay };
    void rowButtonReleased(int storedIndex, RowAction action);
    void openFileBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    // The end reason of a record, read once per record (an older record is played through).
    EndReason endReasonOf(int storedIndex);

    plat::ValueVector records;
    plat::RefPtr<plat::TableView> tableView;
    plat::RefPtr<plat::Label> emptyLabel;
    int pendingDelete = -1;
    std::vector<int> endReasons;  // per stored index: an EndReason, or -1 not read yet
};
