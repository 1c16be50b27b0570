// Frame animations over sprite frames: the scene core's Animation, filled with frames of the
// loaded sprite sheets. Sprites show the frames (Sprite implements AnimationFrameTarget).
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Animation.h"

namespace plat {

// Frames by name, in order; names no loaded sheet has are left out (and logged).
RefPtr<Animation> createAnimationWithFrameNames(const std::vector<std::string>& names, float delayPerUnit,
                                                unsigned loops = 1);

}  // namespace plat
