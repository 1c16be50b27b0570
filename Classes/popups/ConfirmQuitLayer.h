// ConfirmQuitLayer: "leave the game?", shown by the back key (Escape) on the bare main menu, so
// that one key press too many never ends the program.
//
// What the player sees: a popup titled "Quit" with the question, Confirm and Cancel, no close
// button. Confirm closes it and asks the platform to leave the app (the activity's
// "ExitByUser"); Cancel and the back key close it and the menu stays. The store is not written.
#pragma once

#include "Classes/popups/PopupLayer.h"
#include "platform/ui/ControlButton.h"

class ConfirmQuitLayer : public PopupLayer {
public:
    static constexpr float kHeight = 540;

    static plat::RefPtr<ConfirmQuitLayer> create();
    using PopupLayer::init;
    bool init() override;

    void confirmBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void cancelBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

protected:
    ConfirmQuitLayer() = default;
};
