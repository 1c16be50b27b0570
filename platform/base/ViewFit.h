// How the design area is fitted to an output (a window, an offscreen surface, the frame size of
// a headless run): the one place that decides what part of the scene shows and where.
//
// The visible area, in design points, is chosen when the design size or the output is set:
// the full design height, and a width that follows the output's shape while that is at least
// the design width (fixed height); an output narrower than the design's shape shows exactly the
// design area, so that nothing laid out in it is ever off screen. Whatever the output becomes
// afterwards (a window resized by hand), the visible area keeps its points and is scaled
// uniformly to fit both sides and centred: where the shapes differ, bars fill the rest; unless
// the director follows the output's shape (Director::setFollowOutputShape), which takes a new
// visible area for the new shape by the same rule.
//
// The smallest output the program lays its screens out for is kMinimumOutputSize: the desktop
// refuses a smaller --size and a window cannot be resized below it.
#pragma once

#include <algorithm>

#include "platform/base/Geometry.h"

namespace plat {

inline constexpr Size kMinimumOutputSize{320, 480};

// The visible area for a design size on an output of `frame` pixels (the design itself when the
// output has no size yet).
inline Size visibleDesignArea(Size frame, Size design) {
    if (!(frame.width > 0) || !(frame.height > 0)) return design;
    return {std::max(design.width, frame.width * design.height / frame.height), design.height};
}

// Output pixels per design point, and the pixel offset of the visible area's top left.
struct ViewFit {
    float scale = 1;
    Vec2 offset;
};

inline ViewFit fitVisibleArea(Size frame, Size visible) {
    if (!(visible.width > 0) || !(visible.height > 0) || !(frame.width > 0) || !(frame.height > 0)) return {};
    const float s = std::min(frame.width / visible.width, frame.height / visible.height);
    return {s, {(frame.width - visible.width * s) / 2, (frame.height - visible.height * s) / 2}};
}

// A point of the output (pixels from its top left) in design points (y up).
inline Vec2 outputToDesign(Size frame, Size visible, Vec2 pixel) {
    const ViewFit fit = fitVisibleArea(frame, visible);
    return {(pixel.x - fit.offset.x) / fit.scale, visible.height - (pixel.y - fit.offset.y) / fit.scale};
}

}  // namespace plat
