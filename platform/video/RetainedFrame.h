// A frame kept in a texture and redrawn only where it changed: for screens whose picture stays
// still for many frames, such as a popup dimming the scene under it, where blending the whole
// screen again every frame is most of the frame's cost.
//
// A backend that keeps frames (Renderer::setRetainFrames) lets the node tree draw into a
// FrameRecorder, which keeps the calls instead of drawing. RetainedFrame::present compares them with the previous frame's calls: a quad that
// differs in any way (texture, its version, source, corners, colour) marks the area it covered
// before and the area it covers now; quads added or removed mark theirs. What of such an area
// lies under opaque parts of upright quads drawn later is left out: the change cannot be seen
// there. Only those areas of
// the kept picture are redrawn, each by replaying the whole frame's calls clipped to it, so
// what lies under and over a change comes out as a full redraw would draw it. The picture is
// then copied onto the output. A frame that changes its clips, or a larger part of the screen
// than redrawing it whole would cost, is redrawn whole into the picture.
//
// The covered scene is kept in a second picture. The calls before the last node that covers
// the scene (Renderer::beginCover, outside any clip) are the covered part: that picture is
// redrawn, by the same comparison, where the covered part's own calls changed, and only as far
// as the frame's redrawn areas reach (a change hidden under the popup's panel waits, marked
// stale, until the panel moves off it). Redrawing an area of the frame's picture then copies
// that area of the covered picture and replays only the calls from the cover on, so a popup animating over the scene (its dim fading, its panel
// growing) costs the popup's drawing and two copies, not the scene's drawing again. A black dim
// drawn first over the whole screen by the cover is laid as the covered picture copied darker,
// which gives the blend's pixels up to the rounding of a channel.
//
// Frames that draw into render targets of their own are drawn straight onto the output, and
// the kept picture is dropped. Drawing clipped to an area samples a scaled image as a whole
// draw does up to the rounding of the clipped edge to whole texels: a step or two of a colour
// channel, which no player sees. Images stretched to more than a few points a texel, where that
// rounding would show, are never cut by an area (see changedAreas).
#pragma once

#include <memory>
#include <vector>

#include "platform/video/Renderer.h"

namespace plat {

// One drawing call of a frame, as recorded.
struct DrawCall {
    enum class Kind : uint8_t { Quad, PushClip, PopClip, BeginTarget, EndTarget, Cover };
    Kind kind = Kind::Quad;
    TexturedQuad quad;         // Quad
    uint64_t version = 0;      // Quad: the texture's version when it was drawn
    bool fromTarget = false;   // Quad: drawn from a render target, whose pixels change unversioned
    Rect area;                 // Quad: the world area it can touch (its bounds within the clip);
                               // PushClip: the clip rectangle
    Rect hides;                // Quad: the world rectangle it covers opaquely (may be empty)
    Texture* target = nullptr; // BeginTarget
    bool clear = false;
    ColorRGBA clearColor;

    // Whether two calls draw the same. Only what was recorded is compared: a texture of an older
    // frame may be gone, and is never looked at.
    bool sameAs(const DrawCall& o) const;
};

// A renderer that records what the node tree draws, to be replayed onto a real one. It answers
// size questions as the output it stands for does.
class FrameRecorder : public Renderer {
public:
    explicit FrameRecorder(Renderer& output);

    void beginFrame() override { calls_.clear(); }
    void endFrame() override {}
    void drawQuad(const TexturedQuad& quad) override;
    void pushClip(const Rect& world) override;
    void popClip() override;
    bool beginTarget(Texture& target, bool clear, ColorRGBA clearColor) override;
    void endTarget() override;
    void beginCover() override;
    bool readFrame(Image& out) override { return output_.readFrame(out); }
    bool readTarget(const Texture& target, Image& out) override { return output_.readTarget(target, out); }
    Size framePixelSize() const override { return output_.framePixelSize(); }

    const std::vector<DrawCall>& calls() const { return calls_; }
    std::vector<DrawCall> takeCalls() { return std::move(calls_); }
    bool drawsIntoTargets() const { return targets_; }
    // Sends the recorded calls to a renderer, in order; with `within`, only the quads that can
    // touch that world rectangle (the clip calls all).
    static void replay(Renderer& to, const std::vector<DrawCall>& calls, const Rect* within = nullptr);

private:
    Renderer& output_;
    std::vector<DrawCall> calls_;
    std::vector<Rect> clips_;
    bool targets_ = false;
};

class RetainedFrame {
public:
    // Draws a recorded frame onto `output` between its beginFrame and endFrame: the kept
    // picture, redrawn where it changed (see above). It covers the visible area wholly; only
    // with a translucent clear colour must the output have cleared that area itself.
    void present(Renderer& output, FrameRecorder& frame);
    // Drops the picture: the next frame is drawn whole.
    void reset();

    // Of the last present: the area redrawn into the picture, in square points (0 when the frame
    // equalled the one before), the area redrawn into the covered scene's picture (0 also when
    // nothing covered the scene), and whether the frame went straight onto the output.
    float redrawnArea() const { return redrawnArea_; }
    float coveredRedrawnArea() const { return coveredRedrawnArea_; }
    bool drewStraight() const { return straight_; }

private:
    // A picture and the calls it was last drawn from; where it is behind them (stale), those
    // parts are yet to be drawn.
    struct Kept {
        std::shared_ptr<Texture> picture;
        std::vector<DrawCall> before;
        std::vector<Rect> stale;
        bool valid = false;
    };
    // Makes sure kept holds a picture of the output's size.
    static void fit(Kept& kept, int wide, int high, float scale);
    // Where `now` differs from what kept's picture was drawn from: the whole screen when that
    // cannot be told (or the picture is new).
    static std::vector<Rect> changedSince(const Kept& kept, const std::vector<DrawCall>& now, Rect screen, float scale);
    // Redraws the areas of kept's picture: each cleared, or `under` copied there when given (its
    // colours scaled by shade / 255), then `draws` replayed clipped to it. The area redrawn, or
    // -1 when the picture cannot be drawn into.
    static float paint(Renderer& output, Kept& kept, const std::vector<Rect>& areas, const std::vector<DrawCall>& draws,
                       const Texture* under, uint8_t shade, Rect screen);

    Kept frame_;    // the whole frame
    Kept covered_;  // the covered scene, while something covers it
    float redrawnArea_ = 0;
    float coveredRedrawnArea_ = 0;
    bool straight_ = false;
};

}  // namespace plat
