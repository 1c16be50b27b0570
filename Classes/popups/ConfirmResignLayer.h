// ConfirmResignLayer: "resign this game?", opened from the pause popup.
//
// What the player sees: a popup titled "Resign" with the question (against the computer: that the
// game counts as a loss; between two players: whether the side to move resigns), Confirm and
// Cancel, no close button and no animation. Confirm ends the game as a loss of that side
// (GameScene::resign: recorded, counted, the game-over popup shows; this popup and the pause
// popup go). Cancel, or the back key, closes it and runs onClose (the pause popup shows again).
#pragma once

#include "Classes/popups/PopupLayer.h"
#include "platform/ui/ControlButton.h"

class ConfirmResignLayer : public PopupLayer {
public:
    static constexpr float kHeight = 540;

    // vsComputer: against the computer; blackResigns: between two players, Black is to move.
    static plat::RefPtr<ConfirmResignLayer> create(bool vsComputer, bool blackResigns);
    using PopupLayer::init;
    bool init() override;

    void confirmBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void cancelBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

protected:
    ConfirmResignLayer() = default;

private:
    bool vsComputer = true;
    bool blackResigns = false;
};
