#include "platform/video/Renderer.h"

#include <algorithm>

namespace plat {

bool Renderer::saveScreenshot(const std::string& pngPath) {
    Image img;
    return readFrame(img) && img.savePng(pngPath);
}

void Renderer::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0) || !(height > 0)) return;
    design_ = {width, height};
    designSet_ = true;
    Size frame = framePixelSize();
    visible_ = design_;
    if (policy == ResolutionPolicy::FIXED_HEIGHT && frame.width > 0 && frame.height > 0)
        visible_.width = frame.width * height / frame.height;
}

void Renderer::outputResized() {
    if (!designSet_) {
        // Before any design size is set, one point is one pixel.
        Size frame = framePixelSize();
        if (frame.width > 0 && frame.height > 0) design_ = visible_ = frame;
    }
}

float Renderer::viewScale() const {
    Size frame = framePixelSize();
    if (visible_.width <= 0 || visible_.height <= 0) return 1.0f;
    return std::min(frame.width / visible_.width, frame.height / visible_.height);
}

Vec2 Renderer::viewOffset() const {
    Size frame = framePixelSize();
    float s = viewScale();
    return {(frame.width - visible_.width * s) / 2, (frame.height - visible_.height * s) / 2};
}

Vec2 Renderer::convertFrameToDesign(Vec2 p) const {
    float s = viewScale();
    Vec2 o = viewOffset();
    return {(p.x - o.x) / s, visible_.height - (p.y - o.y) / s};
}

}  // namespace plat
