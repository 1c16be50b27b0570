// A renderer that draws nothing: for unit tests of the node tree and the widgets. It records the
// quads and clip changes of the current frame so tests can check what would be drawn.
#pragma once

#include <vector>

#include "platform/video/Renderer.h"

namespace plat {

class NullRenderer : public Renderer {
public:
    explicit NullRenderer(Size framePixels = {768, 1366});

    void beginFrame() override;
    void endFrame() override {}
    void drawQuad(const TexturedQuad& quad) override;
    void pushClip(const Rect& world) override;
    void popClip() override;
    bool beginTarget(Texture& target, bool clear, ColorRGBA clearColor) override;
    void endTarget() override;
    // A transparent image of the frame's or target's size.
    bool readFrame(Image& out) override;
    bool readTarget(const Texture& target, Image& out) override;
    Size framePixelSize() const override { return frame_; }

    void resizeFrame(Size framePixels);

    struct Recorded {
        TexturedQuad quad;
        bool clipped = false;   // a clip rectangle was active
        Rect clip;              // the active clip, world points
        int targetDepth = 0;    // 0: the frame; 1 and more: inside render targets
    };
    const std::vector<Recorded>& recorded() const { return recorded_; }

private:
    Size frame_;
    std::vector<Rect> clips_;
    int targetDepth_ = 0;
    std::vector<Recorded> recorded_;
};

}  // namespace plat
