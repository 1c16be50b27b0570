// ConfirmRestartLayer: "give up this game and start again?", opened from the pause popup.
//
// What the player sees: a popup titled "Restart" with the question, Confirm and Cancel, no close
// button and no animation. Confirm stores null under the game's snapshot (its mode and level),
// marks the running game as given up so that leaving it writes nothing, and replaces the scene by
// a new game of the same mode and level. Cancel closes it and runs onClose (the pause popup shows
// again).
#pragma once

#include "Classes/popups/PopupLayer.h"
#include "platform/ui/ControlButton.h"

class ConfirmRestartLayer : public PopupLayer {
public:
    static constexpr float kHeight = 540;

    static plat::RefPtr<ConfirmRestartLayer> create();
    using PopupLayer::init;
    bool init() override;

    void confirmBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void cancelBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

protected:
    ConfirmRestartLayer() = default;
};
