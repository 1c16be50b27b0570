// A button of the popups' button rows (pause, settings, game over): an icon picture with its
// localised caption underneath, in one button of a given width.
#pragma once

#include <string>

#include "platform/ui/ControlButton.h"

// The icon at the top, the caption (25 points) at the bottom, 10 points between them; the
// button is `width` wide and as high as both.
plat::RefPtr<plat::ControlButton> createCaptionedIconButton(const std::string& icon, const std::string& captionKey,
                                                            float width);
