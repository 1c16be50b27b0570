// ContinueLayer: the question, before a game starts, whether to continue the interrupted game of
// a mode and level. The menu (two players) and the level list (against the computer) show it when
// create returns one, and otherwise start the game directly.
//
// What the player sees: a popup titled "Continue" with the question and two buttons. YES starts
// the game scene of this mode and level, which finds the snapshot and continues the game. NO
// stores null under the snapshot of this mode and level only (other levels' snapshots stay) and
// starts a fresh game. The close button only closes the popup; the snapshot stays.
//
// For the game from a set-up position (the menu's editor button): YES continues it
// (GameScene::continueSetup), NO drops it and opens the position editor.
#pragma once

#include "Classes/popups/PopupLayer.h"
#include "platform/ui/ControlButton.h"

class ContinueLayer : public PopupLayer {
public:
    static constexpr float kHeight = 540;

    // Null when no snapshot (absent or null) is stored for this mode and level.
    static plat::RefPtr<ContinueLayer> create(int mode, int level);
    // Null when no set-up game is stored.
    static plat::RefPtr<ContinueLayer> createForSetUpGame();
    using PopupLayer::init;
    bool init() override;

    // YES: continue the stored game.
    void confirmBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    // NO: drop the stored game and start afresh.
    void cancelBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    // The confirm/cancel pair of the game's popups: a white label (size 34, outlined) on
    // "window-btn-g.png" (confirm) or "window-btn-r.png" (cancel).
    static plat::RefPtr<plat::ControlButton> createPairButton(const std::string& text, bool confirm);
    // Places the pair at height 90: confirm with its right edge 50 left of the panel centre,
    // cancel to its right with 100 between them.
    static void placePair(plat::ControlButton* confirm, plat::ControlButton* cancel);

protected:
    ContinueLayer() = default;

private:
    int mode = 0;
    int level = 1;
    bool setUp = false;
};
