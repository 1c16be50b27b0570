// The top of the records screens (history, statistics, replay): the wooden background behind
// the list screens and the back button in the top left corner.
#pragma once

#include "platform/scene/Scene.h"
#include "platform/ui/Control.h"

// The frame "game-bg.png" centred on the scene and scaled to its height (further when the
// scene is wider than the picture), at z-order -1.
void addCenteredBackground(plat::Scene* scene);

// The back button ("home-back.png" shown at two thirds of its picture, named "backBtn",
// z-order 1), `inset` from the left edge and from the top below the design margin; onTap runs on
// a tap inside, and on the back key (Escape) while the button can be tapped. Returns the height of its middle, the line the screen's title stands on
// (`inset` below the top margin when the picture is missing).
float addBackButton(plat::Scene* scene, float inset, plat::Control::Handler onTap);
