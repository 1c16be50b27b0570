// One popup opened from another (the final board from the game-over panel, the restart
// question from the pause, the help from the settings): the first steps aside while the second
// is up and comes back as it was when the second closes.
#pragma once

#include "Classes/popups/PopupLayer.h"

// Adds `next` to `current`'s parent at current's z-order and hides current, which is kept alive
// until next closes and then shown again. Nothing happens (false) when current has no parent
// or next is null.
bool coverPopup(PopupLayer* current, const plat::RefPtr<PopupLayer>& next);
