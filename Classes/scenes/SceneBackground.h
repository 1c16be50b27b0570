// The wooden background of the screens (menu, level list, game, replay): the frame "game-bg.png"
// scaled to the screen's height (and further when the screen is wider than the picture),
// anchored at the top centre, clipped to the screen, named
// screen_fit::kBackgroundName so that it follows a change of the window's shape. Add it at
// z-order -9.
#pragma once

#include "platform/scene/Node.h"

plat::RefPtr<plat::Node> createSceneBackground(plat::Size screen);
