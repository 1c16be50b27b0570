// The desktop activity: what starts the program on a desktop and drives its frames. It makes
// the view (a window, or an offscreen surface when there is no display or a screenshot is
// asked for) when the launch asks the director for one (Director::createView) or, failing
// that, after the launch, hands the director its renderer, then runs the
// frame loop at the director's frame interval with real time, turning mouse and touch input
// into touches in design points, Escape into the back key, the arrows, Home, End and F into
// their keys, the wheel into scrolls, a dropped file into the custom event kFileDroppedEvent
// and minimising into the background and foreground calls. While the rewarded-video sponsor screen of the Java side runs, it
// shows over the running scene and takes every touch.
//
// Leaving the loop (the window closed, ExitByUser, requestQuit, the frame count reached) is
// leaving the app: unless it is already in the background, the application gets its
// background call first, so what a background stores (a running game's snapshot) is stored.
//
// Options (from the command line):
//   --screenshot <file.png>  render offscreen and save the last frame as a PNG
//   --frames <n>             stop after n frames (default with --screenshot: 1)
//   --headless               render offscreen without saving; needs --frames (or
//                            --screenshot), so that it ends by itself
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/base/Application.h"
#include "platform/base/Geometry.h"

namespace plat {

class Renderer;
class SdlRenderer;
class SdlWindow;

struct ActivityOptions {
    std::string screenshot;
    long frames = -1;  // -1: until the window closes or the program ends
    bool headless = false;
    // Parses the options above; false (with a one-line message in error) for an unknown option
    // or a missing or bad value.
    static bool parse(int argc, char** argv, ActivityOptions& out, std::string& error);
};

class DesktopActivity {
public:
    static DesktopActivity& instance();

    void setOptions(const ActivityOptions& options) { options_ = options; }
    const ActivityOptions& options() const { return options_; }

    // Whether a view exists yet (the program creates one at launch when there is none).
    bool hasView() const { return renderer_ != nullptr; }
    // Creates the view: a window of this title sized to the design size (shrunk to fit the
    // desktop), or an offscreen surface of the design size. False when neither can be made.
    bool createView(const std::string& title, Size designSize);
    Renderer* renderer() const { return renderer_; }

    // Launches the application and runs the frame loop; the exit status of the program.
    int run(Application& app);
    // Ends the loop after the current frame (the activity's ExitByUser ends up here).
    void finish() { finishing_ = true; }
    // The same, safe to call from a signal handler or another thread (SIGTERM, SIGINT, SIGHUP).
    static void requestQuit() { quitRequested_.store(true); }
    static bool isQuitRequested() { return quitRequested_.load(); }

    ~DesktopActivity();

    // Shows, updates or removes the sponsor screen over the running scene as the Java side's
    // countdown stands; the frame loop calls it before every frame (public for tests). The back
    // key (Escape) on it ends the countdown without the reward and goes no further.
    void showSponsorScreen();

private:
    DesktopActivity() = default;

    ActivityOptions options_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlRenderer> offscreen_;
    Renderer* renderer_ = nullptr;
    bool finishing_ = false;
    bool inBackground_ = false;
    bool sponsorDismissed_ = false;  // the back key ended the sponsor screen now running out
    static inline std::atomic<bool> quitRequested_{false};
};

}  // namespace plat
