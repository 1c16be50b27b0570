// A renderer that draws nothing and records the quads and frame calls it was given.
#pragma once

#include <vector>

#include "platform/video/Renderer.h"

namespace plat_test {

// Clips are ignored, so a quad is recorded even where a clip would hide it. Target and readback
// calls answer false.
class RecordingRenderer : public plat::Renderer {
public:
    void beginFrame() override {
        ++frames;
        // Keeps only the latest frame's quads, while the frame counts run on.
        quads.clear();
    }
    void endFrame() override { ++ended; }
    void drawQuad(const plat::TexturedQuad& quad) override { quads.push_back(quad); }
    void pushClip(const plat::Rect&) override {}
    void popClip() override {}
    bool beginTarget(plat::Texture&, bool, plat::ColorRGBA) override { return false; }
    void endTarget() override {}
    bool readFrame(plat::Image&) override { return false; }
    bool readTarget(const plat::Texture&, plat::Image&) override { return false; }
    plat::Size framePixelSize() const override { return pixels; }

    // Public so that a test can set the frame size reported by framePixelSize.
    plat::Size pixels{768, 1366};
    int frames = 0, ended = 0;
    std::vector<plat::TexturedQuad> quads;
};

}  // namespace plat_test
