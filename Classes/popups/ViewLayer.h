// ViewLayer: the final board of a finished game, opened from the game-over popup.
//
// What the player sees: a popup titled "View" with a picture of the game scene's board — the
// pieces, the marks of the last move and any effect still showing — drawn when the popup enters,
// scaled down to fit the panel. The close button closes it at once (no animation) and runs
// onClose, with which the game-over popup shows again. Nothing is stored.
#pragma once

#include "Classes/popups/PopupLayer.h"

class ViewLayer : public PopupLayer {
public:
    static constexpr float kHeight = 900;

    static plat::RefPtr<ViewLayer> create();
    using PopupLayer::init;
    bool init() override;
    void onEnter() override;

protected:
    ViewLayer() = default;

private:
    bool drawn = false;
};
