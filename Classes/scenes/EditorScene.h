// EditorScene: the position editor, opened from the menu. The player sets up a position and
// plays it against the computer or between two players.
//
// What the player sees, from the top: the back button and the title; a line of words under it
// that says what to do, or why the position cannot be played (SetupReason.h), the piece or
// general at fault marked on the board; the board; under it the tray, one piece of each kind of
// each side (Red's row, then Black's); then the tools: Clear (an empty board), Start position,
// Flip (turns the board; the side below is the one offered to the player), the side to move
// ("Red to move" / "Black to move", a tap changes it), Paste FEN (the clipboard's position,
// through plat::getClipboardText; a text that is no FEN leaves the board and says so in a toast); and
// the Play button.
//
// Placing: a tap on a tray piece chooses it (it is ringed, and stays chosen); a tap on an empty
// point puts a piece of that kind there; a tap on a piece on the board takes it off (with a
// tray piece chosen, a tap on a piece of another kind replaces it). Every change is checked at
// once: the line under the title always says whether the position can be played.
//
// Play: a position that cannot arise (checkSetup) or in which the side to move has no move is
// refused with its reason in a toast; otherwise PlayPositionLayer asks against whom and with
// which side, and starts the game (GameScene::createFromSetup).
//
// In a window wider than tall the board stands at full height on the left and the rest, in the
// same order, in a column beside it, scaled up to the room there; a change of the window's shape
// moves the same nodes between the two layouts (placeForScreen), keeping the position, the chosen
// piece, the board's turn and a popup that is open.
//
// The back button and the back key (Escape) return to the menu; a popup open over the editor
// takes the key first. The editor writes nothing to the store.
#pragma once

#include <string>

#include "Classes/notation/PositionCheck.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/ScreenFit.h"
#include "platform/scene/Scene.h"
#include "platform/ui/ControlButton.h"

namespace plat {
class Label;
}  // namespace plat

class EditorScene : public plat::Scene, public screen_fit::ShapeAwareScene {
public:
    // The tray's kinds in order: Red's, then Black's.
    static constexpr const char* kTrayLetters = "KABNRCPkabnrcp";
    static constexpr int kTraySize = 14;

    // Opens on the start position, or on fen (board and side) when it reads.
    static plat::RefPtr<EditorScene> create(const std::string& fen = "");
    bool init(const std::string& fen);
    void onEnter() override;
    void onExitTransitionDidStart() override;
    void placeForScreen() override;

    void trayBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void clearBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void startBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void flipBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void sideBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void pasteBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void playBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void backBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    // What a test or the tour may read.
    const SetupBoard& getSetup() const { return setup; }
    std::string fen() const { return fenOfSetup(setup); }
    BoardView* getBoardView() const { return boardView; }
    plat::ControlButton* getTrayButton(char letter) const;
    int getChosen() const { return chosen; }
    // The words under the title.
    std::string statusText() const;
    bool isWideLayout() const { return wide; }

protected:
    EditorScene() = default;

private:
    static constexpr int kToolCount = 5;
    // The nodes, once; placeForScreen places them for the scene's shape.
    void build();
    void buildTray();
    void buildTools();
    // After every change: the board shows the setup, the line says what the check found.
    void refresh();
    void choose(int trayIndex);
    void tapPoint(int index);

    SetupBoard setup;
    int chosen = -1;  // index into kTrayLetters, -1 for none
    bool engineStarted = false;

    BoardView* boardView = nullptr;
    plat::Label* title = nullptr;
    plat::Label* status = nullptr;
    plat::ControlButton* playButton = nullptr;
    plat::ControlButton* toolButtons[kToolCount] = {};
    float titleLine = 0;  // the height of the back button's middle
    bool wide = false;
    plat::ControlButton* trayButtons[kTraySize] = {};
    plat::ControlButton* sideButton = nullptr;
    int touchedCell = -1;
};
