// The SDL renderer backend: draws into a window's renderer or, offscreen, into a memory surface
// through SDL's software renderer (no display needed). Axis-aligned quads (also mirrored or
// turned by a multiple of 90 degrees, as a scale of -1 does) go through SDL's copy calls with
// colour and alpha modulation, which sample texels exactly; freely turned or skewed ones
// through SDL_RenderGeometry. Clip rectangles are the renderer's clip; render targets are SDL
// target textures.
//
// Render targets hold premultiplied colour (what alpha blending into a transparent target
// gives); readTarget returns straight alpha again.
//
// With setRetainFrames on, a frame's calls are recorded between beginFrame and endFrame and
// drawn at endFrame through a RetainedFrame: only what changed since the last frame is drawn
// again into the kept picture, and the scene under a covering popup is kept in a picture of its
// own, so that a popup animating over it does not draw it again.
#pragma once

#include <memory>
#include <vector>

#include "platform/video/Renderer.h"
#include "platform/video/RetainedFrame.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace plat {

class SdlRenderer : public Renderer {
public:
    // Offscreen surface of the given pixel size; null when SDL cannot create it.
    static std::unique_ptr<SdlRenderer> createOffscreen(int pixelsWide, int pixelsHigh);
    // Renderer of an open window; null when SDL cannot create one.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);
    ~SdlRenderer() override;

    void beginFrame() override;
    void endFrame() override;
    void drawQuad(const TexturedQuad& quad) override;
    void pushClip(const Rect& world) override;
    void popClip() override;
    bool beginTarget(Texture& target, bool clear, ColorRGBA clearColor) override;
    void endTarget() override;
    bool readFrame(Image& out) override;
    bool readTarget(const Texture& target, Image& out) override;
    Size framePixelSize() const override;
    void setRetainFrames(bool on) override;
    void beginCover() override;
    // The kept picture's account of the last frame drawn with setRetainFrames on.
    const RetainedFrame& retainedFrame() const { return retained_; }

    bool isOffscreen() const { return surface_ != nullptr; }
    // The window's drawable size changed.
    void windowResized();
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // A window's frame can only be read back before it is presented: with this set, every
    // frame is kept for readFrame (costs a copy a frame). Offscreen frames can always be read.
    void setKeepWindowFrames(bool keep) { keepWindowFrames_ = keep; }

private:
    SdlRenderer() = default;
    struct Output {
        SDL_Texture* target = nullptr;  // null: the frame
        float scale = 1;                // pixels a point
        Vec2 offset;                    // pixels of the visible area's top left
        float heightPoints = 0;         // points from the bottom to the top of the output
        std::vector<Rect> clips;        // world rectangles, intersected
    };
    SDL_Texture* upload(const Texture& tex, bool* opaque = nullptr);
    Vec2 toPixels(const Output& o, Vec2 world) const;
    void applyClip();
    Output frameOutput() const;
    // Sets up drawing onto the frame; clearVisible fills the visible area with the clear colour.
    void startFrame(bool clearVisible);
    void finishFrame();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Window* window_ = nullptr;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<Output> outputs_;
    bool keepWindowFrames_ = false;
    Image windowFrame_;  // the window's last frame, read before it was presented
    bool retain_ = false;
    std::unique_ptr<FrameRecorder> recorder_;  // set while a kept frame is being recorded
    RetainedFrame retained_;
};

}  // namespace plat
