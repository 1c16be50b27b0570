// PauseLayer: the pause popup of a running game (opened by the game's pause button, which
// pauses the clocks; closing it runs onClose, with which the game goes on).
//
// What the player sees: three switches (music, sound, move marks) set from the preferences, and
// two buttons, Home and Restart. A switch stores its preference at once and applies it: music and
// sound in the audio engine; the marks switched off remove the target marks now showing on the
// board (the raised piece stays). Home goes to the menu (the game scene saves its snapshot as it
// leaves). Restart hides this popup and asks for confirmation (ConfirmRestartLayer); cancelling
// that shows this popup again.
//
// Under them, two buttons to end the game by decision: Offer draw (DrawOfferLayer) and Resign
// (ConfirmResignLayer), each hiding this popup while it asks. They act only where the game's
// play-state table lets them (GameScene::allowsUnderPopup): a button that may not act now is
// shown faded and does nothing (a draw is offered on the offering player's own turn).
#pragma once

#include "Classes/popups/PopupLayer.h"
#include "platform/ui/ControlButton.h"

class PauseLayer : public PopupLayer {
public:
    // The panel: the switches and Home and Restart as ever, and the row of the decisions below.
    static constexpr float kDecisionRow = 120;
    static constexpr float kHeight = 540 + kDecisionRow;

    static plat::RefPtr<PauseLayer> create();
    using PopupLayer::init;
    bool init() override;
    void onEnter() override;

    void musicSwitchValueChange(plat::Ref* sender, plat::ControlEvent event);
    void soundSwitchValueChange(plat::Ref* sender, plat::ControlEvent event);
    void markSwitchValueChange(plat::Ref* sender, plat::ControlEvent event);
    void homeBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void restartBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void resignBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void drawBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

protected:
    PauseLayer() = default;

private:
    plat::ControlButton* resignButton = nullptr;
    plat::ControlButton* drawButton = nullptr;
};
