// A button of words on the wooden "game-btn.png" box (the replay's First, Last and Flip, the
// position editor's controls): the text in the light bar colour, centred, scaled down when it
// is wider than the box.
#pragma once

#include <string>

#include "platform/ui/ControlButton.h"

// Null when the frame or the font is missing.
plat::RefPtr<plat::ControlButton> createTextButton(const std::string& text, const char* name, plat::Size size,
                                                   float fontSize = 28);
// Changes the words (scaled down as above).
void setTextButtonTitle(plat::ControlButton* button, const std::string& text);
