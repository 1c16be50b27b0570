// ConfirmDeleteLayer: asks before a saved game is deleted from the history list. The player
// sees the popup "ConfirmDelete" (no close button) with one line of text and two buttons.
//
// Confirm: the HistoryScene the popup was added to deletes its pending record (exactly the
// one whose Delete button opened the popup) from the store, reloads its list, and the popup
// closes. Cancel: the popup closes and nothing is stored. A popup that is not a child of a
// HistoryScene only closes.
#pragma once

#include "Classes/popups/PopupLayer.h"

class ConfirmDeleteLayer : public PopupLayer {
public:
    static plat::RefPtr<ConfirmDeleteLayer> create();
    bool init();

    void confirmBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void cancelBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    static constexpr float kHeight = 540;

protected:
    ConfirmDeleteLayer() = default;
};
