// Pixels of image data a design point, as the director was told at launch (2 for the "fhd"
// assets, 1 for "hd"): the scale at which sheets are read and labels are drawn.
#pragma once

#include "platform/scene/Director.h"

namespace plat {

inline float uiContentScale() { return Director::getInstance()->getContentScaleFactor(); }

}  // namespace plat
