// The desktop window on SDL's offscreen video driver (a real SDL window, no display needed),
// fed with SDL events: title, shape, and mouse and keys turned into touches and the back key.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/video/sdl/SdlWindow.h"

// SDL's video start-up leaves allocations inside the system libraries it loads (and unloads)
// that nothing frees. Those are excused by their call through SDL, in this executable only (the
// other tests check every surface and texture of ours without it); the full stacks it takes
// to see SDL's frames are slow, but this executable is small.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2-2.0.so\n"; }

using namespace plat;

namespace {

// A real SDL window on SDL's offscreen video driver (no display needed), fed with SDL events.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL driver to load
        window_ = SdlWindow::open("Varnesh", {768, 1366});
        ASSERT_TRUE(window_);
        window_->renderer().setDesignResolutionSize(768, 1366, ResolutionPolicy::FIXED_HEIGHT);
        handlers_.touch = [this](TouchPhase p, int id, Vec2 at) { touches_.push_back({p, id, at}); };
        handlers_.backKey = [this] { ++backs_; };
        handlers_.quit = [this] { ++quits_; };
    }
    void TearDown() override {
        window_.reset();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
    }
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        SDL_PushEvent(&e);
    }
    struct Seen {
        TouchPhase phase;
        int id;
        Vec2 at;
    };
    std::unique_ptr<SdlWindow> window_;
    InputHandlers handlers_;
    std::vector<Seen> touches_;
    int backs_ = 0, quits_ = 0;
};

TEST_F(WindowTest, TitledResizableAndShownWhole) {
    EXPECT_STREQ(SDL_GetWindowTitle(window_->sdlWindow()), "Varnesh");
    EXPECT_TRUE(SDL_GetWindowFlags(window_->sdlWindow()) & SDL_WINDOW_RESIZABLE);
    Size s = window_->size();
    EXPECT_NEAR(s.width / s.height, 768.0f / 1366.0f, 0.01f);  // the design's shape
    EXPECT_FLOAT_EQ(window_->renderer().getVisibleSize().height, 1366);
}

TEST_F(WindowTest, MouseBecomesTouchesInDesignPoints) {
    Size win = window_->size();
    const float k = 1366 / win.height;  // design points a window pixel
    mouse(SDL_MOUSEMOTION, 5, 5);                                // no button held: not a touch
    mouse(SDL_MOUSEBUTTONDOWN, 0, 0);                            // top left
    mouse(SDL_MOUSEMOTION, static_cast<int>(win.width / 2), static_cast<int>(win.height / 2));
    mouse(SDL_MOUSEBUTTONUP, static_cast<int>(win.width), static_cast<int>(win.height));
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);       // a finger's copy as mouse: ignored
    EXPECT_TRUE(window_->pollEvents(handlers_));
    ASSERT_EQ(touches_.size(), 3u);
    EXPECT_EQ(touches_[0].phase, TouchPhase::Began);
    EXPECT_NEAR(touches_[0].at.x, 0, 0.5f);
    EXPECT_NEAR(touches_[0].at.y, 1366, 0.5f);  // y grows upwards
    EXPECT_EQ(touches_[1].phase, TouchPhase::Moved);
    EXPECT_NEAR(touches_[1].at.x, static_cast<int>(win.width / 2) * k, 0.5f);
    EXPECT_NEAR(touches_[1].at.y, 1366 - static_cast<int>(win.height / 2) * k, 0.5f);
    EXPECT_EQ(touches_[2].phase, TouchPhase::Ended);
    EXPECT_NEAR(touches_[2].at.y, 0, 0.5f);
    EXPECT_EQ(touches_[2].id, 0);
}

TEST_F(WindowTest, EscapeIsTheBackKeyAndClosingEndsTheLoop) {
    SDL_Event key{};
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    key.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&key);
    EXPECT_TRUE(window_->pollEvents(handlers_));
    EXPECT_EQ(backs_, 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window_->pollEvents(handlers_));
    EXPECT_EQ(quits_, 1);
}

}  // namespace
