// HelpLayer: the help popup — localised sections of rules and tips in a vertical scroll view
// (six sections in Chinese, five otherwise). Opened from the settings popup, and by the game
// scene at the first game.
//
// What the store holds: the first time a help popup is built, the current time (seconds since
// the epoch, decimal text) is stored in the "Base" entry that marks the help as shown; later
// openings leave it unchanged.
//
// The game's first showing:
//   if (HelpLayer::neverShown()) {
//       auto help = HelpLayer::create();
//       cover();                                  // the game waits under it
//       help->onClose = [this] { uncover(); };
//       addChild(help, ...);
//   }
#pragma once

#include "Classes/popups/PopupLayer.h"

class HelpLayer : public PopupLayer {
public:
    static plat::RefPtr<HelpLayer> create();
    bool init() override;

    // True while the help has never been shown (no first-showing time is stored).
    static bool neverShown();
    // Number of sections in the current language.
    static int sectionCount();

protected:
    HelpLayer() = default;
};
