/*
 * Wraps one SDL window together with its renderer and turns SDL's event queue into calls on the
 * caller's handlers. Opening goes from the video subsystem to the window and then to the renderer,
 * and teardown runs the other way. Each poll drains the queue, converting pointer positions from
 * window coordinates through output pixels to design points before a handler sees them. The
 * pressed state of the mouse and the quit flag live in the object, so both carry over from one
 * poll to the next.
 */
#include "platform/video/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/ViewFit.h"

namespace plat {

// With a design of 1280x720 and a desktop of 1000x700 the scale is min(1, 0.78125, 0.972) =
// 0.78125, which gives 1000 by floor(562.5) = 562. A design or desktop without a positive area
// returns the design unchanged, which also keeps the divisions away from zero.
Size SdlWindow::fitToDesktop(Size design, Size desktop) {
    if (design.width <= 0 || design.height <= 0) return design;
    if (desktop.width <= 0 || desktop.height <= 0) return design;
    // The 1.0 caps the scale, so a large desktop does not enlarge the design.
    float s = std::min({1.0f, desktop.width / design.width, desktop.height / design.height});
    // The width rounds up (within the desktop), so the window is never narrower than the
    // design's shape: that would show the design area with bars of a fraction of a pixel.
    return {std::min(desktop.width, std::ceil(design.width * s - 1e-3f)), std::floor(design.height * s)};
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, Size design) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "video: no display (%s)\n", SDL_GetError());
        return nullptr;
    }
    SDL_Rect usable{0, 0, 0, 0};
    Size desktop;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        desktop = {static_cast<float>(usable.w), static_cast<float>(usable.h)};
    // Leave room for the window's title bar and frame.
    if (desktop.height > 64) desktop.height -= 48;
    // A usable area of 1920x1080 arrives here as 1920x1032, after the 48 taken off for the title
    // bar.
    Size s = fitToDesktop(design, desktop);
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  static_cast<int>(s.width), static_cast<int>(s.height), SDL_WINDOW_RESIZABLE);
    if (!w->window_) {
        std::fprintf(stderr, "video: cannot open a window: %s\n", SDL_GetError());
        // The destructor quits the subsystem only when there is a window, so this path has to do
        // it itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // Every screen is laid out for outputs down to this size; smaller is refused, by hand too.
    SDL_SetWindowMinimumSize(w->window_, static_cast<int>(kMinimumOutputSize.width),
                             static_cast<int>(kMinimumOutputSize.height));
    w->renderer_ = SdlRenderer::createForWindow(w->window_);
    // Dropping w here runs the destructor, which destroys the window and quits the subsystem.
    if (!w->renderer_) return nullptr;
    return w;
}

SdlWindow::~SdlWindow() {
    // The renderer draws into the window, so it has to go first. Left to the automatic destruction
    // of members, it would go only after this body had destroyed the window.
    renderer_.reset();
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

Size SdlWindow::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// The loop goes on after a quit event, so events queued behind it still reach their handlers.
// quit_ is not cleared here, so later calls return false as well.
bool SdlWindow::pollEvents(const InputHandlers& h) {
    // Window coordinates to output pixels (they differ on high-density screens).
    auto toDesign = [&](float wx, float wy) {
        Size win = size();
        Size px = renderer_->framePixelSize();
        // A window 800 wide with 1600 pixels of output gives sx = 2, so x = 100 becomes pixel 200.
        // A window side of zero uses the factor 1 instead of dividing by zero.
        float sx = win.width > 0 ? px.width / win.width : 1, sy = win.height > 0 ? px.height / win.height : 1;
        return renderer_->convertFrameToDesign({wx * sx, wy * sy});
    };
    auto touch = [&](TouchPhase p, int id, Vec2 pt) {
        // Calling an empty std::function throws, so handlers the caller left unset are skipped,
        // here and in the cases below.
        if (h.touch) h.touch(p, id, pt);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                if (h.quit) h.quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) renderer_->windowResized();
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && h.enterBackground) h.enterBackground();
                if (e.window.event == SDL_WINDOWEVENT_RESTORED && h.enterForeground) h.enterForeground();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL can also report a finger as a mouse with the id SDL_TOUCH_MOUSEID. Those
                // copies are dropped, or one finger would arrive twice: as id 0 and under its own
                // id.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mouseDown_ = true;
                touch(TouchPhase::Began, 0, toDesign(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Motion counts only between a reported press and its release, so hovering sends
                // no touches.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                touch(TouchPhase::Moved, 0, toDesign(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                // Requiring mouseDown_ means an Ended for id 0 follows a Began that was reported.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                mouseDown_ = false;
                touch(TouchPhase::Ended, 0, toDesign(e.button.x, e.button.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Size win = size();
                // Finger positions are fractions of the window, while toDesign expects window
                // coordinates: 0.5 in a window 800 wide becomes 400.
                Vec2 pt = toDesign(e.tfinger.x * win.width, e.tfinger.y * win.height);
                // The low 16 bits plus one give ids from 1 to 65536, which keeps 0 free for the
                // mouse.
                int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
                TouchPhase p = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
                touch(p, id, pt);
                break;
            }
            case SDL_KEYDOWN: {
                KeyCode code = KeyCode::KEY_NONE;
                switch (e.key.keysym.sym) {
                    case SDLK_LEFT: code = KeyCode::KEY_LEFT_ARROW; break;
                    case SDLK_RIGHT: code = KeyCode::KEY_RIGHT_ARROW; break;
                    case SDLK_HOME: code = KeyCode::KEY_HOME; break;
                    case SDLK_END: code = KeyCode::KEY_END; break;
                    case SDLK_f: code = KeyCode::KEY_F; break;
                    case SDLK_z:
                        // Z without Ctrl leaves the code at KEY_NONE, so nothing is reported.
                        if (e.key.keysym.mod & KMOD_CTRL) code = KeyCode::KEY_UNDO;
                        break;
                    default: break;
                }
                if (code != KeyCode::KEY_NONE && h.key) h.key(code);
                break;
            }
            case SDL_MOUSEWHEEL: {
                // A purely sideways scroll has y == 0 and is ignored.
                if (e.wheel.which == SDL_TOUCH_MOUSEID || !h.wheel || e.wheel.y == 0) break;
                int mx = 0, my = 0;
                // The pointer position comes from the mouse state in window coordinates, so it
                // needs the same conversion as a click.
                SDL_GetMouseState(&mx, &my);
                float steps = static_cast<float>(e.wheel.y);
                // A flipped direction means the system has inverted the values. Negating them
                // restores the sign the handler expects, so -1 becomes 1.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
                h.wheel(toDesign(static_cast<float>(mx), static_cast<float>(my)), steps);
                break;
            }
            case SDL_DROPFILE:
                if (e.drop.file) {
                    const std::string path = e.drop.file;
                    // SDL hands ownership of the path to the receiver. It is copied first and then
                    // freed, whether or not a handler is set.
                    SDL_free(e.drop.file);
                    if (h.fileDropped) h.fileDropped(path);
                }
                break;
            case SDL_KEYUP:
                // Acting on the release gives one call per press, since a held key repeats its
                // key-down event.
                if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && h.backKey) h.backKey();
                break;
            default:
                break;
        }
    }
    return !quit_;
}

}  // namespace plat
