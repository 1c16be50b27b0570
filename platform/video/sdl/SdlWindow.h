// The desktop window: titled, sized to the design resolution or shrunk (keeping its shape) to
// fit a smaller desktop, resizable down to kMinimumOutputSize (platform/base/ViewFit.h). Mouse and finger input become touches in design points;
// Escape and the Android back key become the back key; the arrows, Home, End and F become
// their key codes (repeating while held), Ctrl+Z the undo shortcut (KEY_UNDO), the mouse wheel
// a scroll at the pointer, and a file dropped on the window its path.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Geometry.h"
#include "platform/scene/Event.h"
#include "platform/video/sdl/SdlRenderer.h"

struct SDL_Window;

namespace plat {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct InputHandlers {
    // id: 0 for the mouse, 1 and up for fingers.
    std::function<void(TouchPhase, int id, Vec2 designPoint)> touch;
    std::function<void()> backKey;
    std::function<void(KeyCode)> key;
    // Wheel steps, positive when turned away from the user.
    std::function<void(Vec2 designPoint, float steps)> wheel;
    std::function<void(const std::string& path)> fileDropped;
    std::function<void()> quit;
    std::function<void()> enterBackground;  // window minimised
    std::function<void()> enterForeground;  // window restored
};

class SdlWindow {
public:
    // Opens the window, or returns null when there is no display (the caller then renders
    // offscreen). The design size decides the initial window size.
    static std::unique_ptr<SdlWindow> open(const std::string& title, Size designSize);
    ~SdlWindow();

    SdlRenderer& renderer() { return *renderer_; }
    SDL_Window* sdlWindow() const { return window_; }
    // Window size in screen coordinates.
    Size size() const;

    // Handles every pending event. False once the user closed the window.
    bool pollEvents(const InputHandlers& handlers);

    // The window size for a design size on a desktop of the given usable size: the design size
    // itself when it fits, else shrunk uniformly to fit, its width rounded up (never narrower
    // than the design's shape) and its height down.
    static Size fitToDesktop(Size design, Size desktop);

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool mouseDown_ = false;
    bool quit_ = false;
};

}  // namespace plat
