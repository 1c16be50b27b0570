// The body of the popups that ask a yes-or-no question (give up the game and restart, leave the
// app): the question in brown, centred above the pair of Confirm and Cancel buttons of the game's
// popups (ContinueLayer::createPairButton and placePair).
#pragma once

#include <string>

#include "Classes/popups/PopupLayer.h"
#include "platform/ui/Control.h"

// Adds the question and the two buttons (named confirmName and cancelName) to the popup's panel
// of the given height; a tap on a button calls its handler.
void addQuestion(PopupLayer* popup, float height, const std::string& question, const char* confirmName,
                 const char* cancelName, plat::Control::Handler onConfirm, plat::Control::Handler onCancel);
