// The wooden background of the shell's screens (menu, level list): the frame "game-bg.png"
// scaled to the screen's height (and further when the screen is wider than the picture),
// anchored at the top centre, clipped to the screen. Add it at z-order -9.
#pragma once

#include "platform/scene/Node.h"

plat::RefPtr<plat::Node> createSceneBackground(plat::Size screen);
