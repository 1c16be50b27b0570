// A control button made of one sprite frame centred in a button larger than the picture (the
// menu's settings button, the back buttons, the popups' close button): the larger touch area
// makes small icons easy to hit. The button has no background of its own.
#pragma once

#include <string>

#include "platform/ui/ControlButton.h"

// factor: the button's size over the sprite's (1.5 for the icons of the screens).
plat::RefPtr<plat::ControlButton> createSpriteButton(const std::string& frameName, float factor = 1.5f);
