/*
 * Stores each quad with the clip and target depth in force when it arrives, so push/pop and
 * begin/end calls must surround the draws they affect.
 */
#include "platform/video/null/NullRenderer.h"

#include <algorithm>

namespace plat {

NullRenderer::NullRenderer(Size framePixels) : frame_(framePixels) { outputResized(); }

void NullRenderer::resizeFrame(Size framePixels) {
    frame_ = framePixels;
    outputResized();
}

void NullRenderer::beginFrame() {
    recorded_.clear();
    clips_.clear();
    quads_ = 0;
}

void NullRenderer::drawQuad(const TexturedQuad& quad) {
    ++quads_;
    Recorded r;
    r.quad = quad;
    r.clipped = !clips_.empty();
    // The top entry is already cut to the clips outside it, so it alone suffices.
    if (r.clipped) r.clip = clips_.back();
    r.targetDepth = targetDepth_;
    recorded_.push_back(r);
}

void NullRenderer::pushClip(const Rect& world) {
    Rect r = world;
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        float x0 = std::max(c.minX(), r.minX()), y0 = std::max(c.minY(), r.minY());
        float x1 = std::min(c.maxX(), r.maxX()), y1 = std::min(c.maxY(), r.maxY());
        // Disjoint clips spanning x 0-10 and 20-30 give x0 = 20, x1 = 10: the width becomes 0, not
        // -10, and the empty clip still counts as active.
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(r);
}

void NullRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

bool NullRenderer::beginTarget(Texture& target, bool, ColorRGBA) {
    // A refusal leaves the depth unchanged, so it needs no matching endTarget.
    if (!target.isRenderTarget()) return false;
    ++targetDepth_;
    return true;
}

void NullRenderer::endTarget() {
    if (targetDepth_ > 0) --targetDepth_;
}

bool NullRenderer::readFrame(Image& out) {
    out = Image(static_cast<int>(frame_.width), static_cast<int>(frame_.height));
    return true;
}

bool NullRenderer::readTarget(const Texture& target, Image& out) {
    // Replaces out even when the result is false.
    out = Image(target.pixelsWide(), target.pixelsHigh());
    return target.isRenderTarget();
}

}  // namespace plat
