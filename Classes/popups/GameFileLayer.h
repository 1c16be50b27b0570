// GameFileLayer: the replay's file popup (a PopupLayer titled "FileTitle", with a close
// button), one button per row:
//   - "FileExport": the whole game saved as a game file in the documents folder
//     (game_file_export; the toast says where, or why not);
//   - "FileCopyFen": the FEN of the position on the board put on the clipboard;
//   - "FileCopyPgn": the whole game as a game file's text put on the clipboard;
//   - "FileKeep", only for a game opened from a file and not kept yet: adds it to the history
//     as a kept game (keptRecordOfGame, one write of the saved-games list); the statistics,
//     coins and levels are not touched. A write the store refuses is said, and the game is
//     not marked kept.
// Each button does its action, closes the popup and says the outcome in a toast. A record
// that is not a finished game's cannot be written: its buttons say why. The back key closes.
// The popup must be a child of the ReplayScene it acts on.
#pragma once

#include <optional>
#include <string>

#include "Classes/notation/Pgn.h"
#include "Classes/popups/PopupLayer.h"

class ReplayScene;

class GameFileLayer : public PopupLayer {
public:
    static plat::RefPtr<GameFileLayer> create(ReplayScene* replay);
    bool init(ReplayScene* replay);

    void exportBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void copyFenBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void copyPgnBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void keepBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

protected:
    GameFileLayer() = default;
    ReplayScene* replay() const;
    // Closes the popup, then shows the toast.
    void closeAndSay(const std::string& text);
    // The replay's whole game; without one (a record that is not a finished game's, or the
    // popup already closing) nothing, and when there is a why, the popup closes saying it.
    std::optional<PgnGame> gameOrSayWhy();
};
