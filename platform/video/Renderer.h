// The drawing interface the node tree draws through. Backends: sdl/ (a window or an offscreen
// surface) and null/ (draws nothing, records what it was asked to draw, for unit tests).
//
// Nodes draw in world coordinates: design points, origin at the bottom left, y up. The renderer
// maps the visible design area onto its output as platform/base/ViewFit.h decides: the full
// design height, a width that follows the output's shape but never drops below the design
// width (a narrower output gets bars above and below); if the output is resized afterwards the
// visible area keeps its size in points and is scaled uniformly to fit, centred, so a laid-out
// scene keeps its layout.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/ViewFit.h"
#include "platform/video/Image.h"
#include "platform/video/Texture.h"

namespace plat {

enum class ResolutionPolicy { FIXED_HEIGHT };

// One textured (or, without a texture, filled) quadrilateral.
struct TexturedQuad {
    const Texture* texture = nullptr;
    Rect source;         // texture pixels, origin at the image's top left
    Vec2 corners[4];     // world points: bottom left, bottom right, top right, top left
    ColorRGBA color;       // multiplies the texture's colours; alpha is the opacity
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Starts a frame: clears the surface.
    virtual void beginFrame() = 0;
    // Ends a frame: presents it (window) or keeps it for reading back (offscreen).
    virtual void endFrame() = 0;

    virtual void drawQuad(const TexturedQuad& quad) = 0;
    // Limits drawing to a world rectangle (intersected with the current limit) until popClip.
    virtual void pushClip(const Rect& world) = 0;
    virtual void popClip() = 0;
    // Sends drawing into a render-target texture until endTarget. Inside, world point (0, 0) is
    // the target's bottom left and one point is contentScale pixels. Targets nest.
    virtual bool beginTarget(Texture& target, bool clear, ColorRGBA clearColor) = 0;
    virtual void endTarget() = 0;
    // The last frame, or a target's pixels. False when the backend cannot read them.
    virtual bool readFrame(Image& out) = 0;
    virtual bool readTarget(const Texture& target, Image& out) = 0;
    // Output size in pixels (the window's drawable or the offscreen surface).
    virtual Size framePixelSize() const = 0;
    // While on, the frames to come are taken to change little from one to the next: a backend
    // may keep the drawn picture and redraw only where it changed (RetainedFrame.h), drawing
    // the same pixels. Set between frames; backends that cannot keep frames ignore it.
    virtual void setRetainFrames(bool on) {}
    // The node tree is about to draw a node that covers the scene (Node::setCoversScene): what
    // this frame drew before it is the covered scene. A backend that keeps frames may keep that
    // part in a picture of its own; others ignore it.
    virtual void beginCover() {}

    bool saveScreenshot(const std::string& pngPath);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    // Visible area in design points (the scene size); its origin is (0, 0).
    Size getVisibleSize() const { return visible_; }
    // Output pixels per design point, and the output pixel offset of the visible area's top left.
    float viewScale() const;
    Vec2 viewOffset() const;
    // A point of the output (pixels from the top left) in design points.
    Vec2 convertFrameToDesign(Vec2 framePixel) const;

    void setClearColor(ColorRGBA c) { clearColor_ = c; }
    ColorRGBA clearColor() const { return clearColor_; }

    // Quads drawn since the frame began.
    int quadsThisFrame() const { return quads_; }

protected:
    // Called by backends when the output size is known or changes.
    void outputResized();

    Size design_{768, 1366};
    Size visible_{768, 1366};
    bool designSet_ = false;
    ColorRGBA clearColor_{0, 0, 0, 255};
    int quads_ = 0;
};

// The mapping of design points onto the output is inline: the director (which has no video
// library) hands the renderer its design resolution.
inline void Renderer::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0) || !(height > 0)) return;
    design_ = {width, height};
    designSet_ = true;
    (void)policy;  // the one policy: fixed height, never narrower than the design
    visible_ = visibleDesignArea(framePixelSize(), design_);
}

inline void Renderer::outputResized() {
    if (!designSet_) {
        // Before any design size is set, one point is one pixel.
        Size frame = framePixelSize();
        if (frame.width > 0 && frame.height > 0) design_ = visible_ = frame;
    }
}

inline float Renderer::viewScale() const { return fitVisibleArea(framePixelSize(), visible_).scale; }

inline Vec2 Renderer::viewOffset() const { return fitVisibleArea(framePixelSize(), visible_).offset; }

inline Vec2 Renderer::convertFrameToDesign(Vec2 p) const { return outputToDesign(framePixelSize(), visible_, p); }

}  // namespace plat
