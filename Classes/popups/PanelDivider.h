// The divider between a settings panel's switches and its buttons (the settings and the
// pause): the line picture one device pixel thick whatever the screen's scale.
#pragma once

#include "platform/scene/Node.h"

// Adds the divider to `panel`, centred across a panel of the popups' width, at height `y`.
void addPanelDivider(plat::Node* panel, float y);
