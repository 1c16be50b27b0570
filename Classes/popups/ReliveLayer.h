// ReliveLayer: the offer of a relive after a game lost against the computer.
//
// What the player sees: a popup titled "Relive" with a picture, the number of relives left
// (renewed on "ReliveChanged"), a short explanation and a Confirm button. Confirm with at least
// one relive takes one (the store holds the counter lowered by one), runs onRelive — the game
// takes back six plies and play goes on — and the popup removes itself WITHOUT running onClose.
// Confirm with no relive left opens PropsPurchaseLayer of kind 2 over the offer (no close
// callback of its own: the offer stays and keeps the game paused); buying there raises the
// count shown. The close button declines: after the pop-out animation onClose runs, with which
// the game ends.
//
// The game sets both callbacks:
//   auto relive = ReliveLayer::create();
//   relive->onClose = [this, result] { over(result); };   // declined: the game is recorded as lost
//   relive->onRelive = [this] { relive(); };              // accepted: six plies back, play goes on
#pragma once

#include <functional>

#include "Classes/popups/PopupLayer.h"
#include "platform/ui/ControlButton.h"

namespace plat {
class Label;
class Scale9Sprite;
}  // namespace plat

class ReliveLayer : public PopupLayer {
public:
    static plat::RefPtr<ReliveLayer> create();
    bool init() override;

    // Confirm: uses a relive, or opens the purchase popup of kind 2 when none is left.
    void reliveBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    // The game's part of an accepted relive (clear the pause and the ending, take back six
    // plies). Runs before the popup removes itself.
    std::function<void()> onRelive;

protected:
    ReliveLayer() = default;

private:
    void refreshCount();

    plat::Scale9Sprite* countBg = nullptr;
    plat::Label* countLabel = nullptr;
};
