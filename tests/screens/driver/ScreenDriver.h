// The screen test driver: runs the real application delegate headless, as a player would meet
// it, and lets a test act through taps, drags and keys only.
//
//   ScreenDriver d;                        // fresh writable directory, launch, loading, menu
//   d.tap(d.find<MenuScene>()->getStartButton(MenuScene::kTagVSAI));
//   ASSERT_TRUE(d.waitForScene<LevelScene>());
//
// What it sets up: a fresh temporary writable directory (VARNESH_HOME, removed at the end), the
// source tree's resources (VARNESH_RESOURCES), the language (LC_ALL), a headless screen of the
// given size in pixels (no renderer: nothing is drawn, label sizes still come from the real
// font), the desktop Java side with a short sponsor screen and no opener, and then the real
// AppDelegate's launch. Unless told otherwise it steps through the three seconds of the
// loading scene until the menu runs.
//
// Time: every step is one frame of exactly 1/60 s. Worker threads (the computer's search, the
// sponsor screen) run in real time; waitUntil steps frames and sleeps a millisecond in each
// frame in which nothing is queued for the main thread, so a result from a worker arrives
// within the bound. Every wait has a bound and reports false when it is reached.
//
// Restart ends the program the way closing the window does (background event, scene exit,
// engine run ended and its worker waited for), destroys every store, table and cache, and
// launches a new delegate on the same writable directory. The destructor does the same without
// relaunching and removes the directory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppDelegate.h"
#include "platform/base/Geometry.h"
#include "platform/scene/Event.h"
#include "platform/scene/Director.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

struct DriverOptions {
    // The screen in pixels: 768 × 1366 normal, 768 × 1663 tall (its own design size and margins).
    plat::Size frameSize{768, 1366};
    // The system language the program sees: "en" (en_US.UTF-8), "zh" (zh_CN.UTF-8) or a
    // locale as it stands ("zh_TW.UTF-8", "vi_VN").
    std::string language = "en";
    // Step through the loading scene until the menu runs.
    bool skipLoading = true;
};

class ScreenDriver {
public:
    static constexpr float kFrame = 1.0f / 60;
    static constexpr int kTouchId = 1;

    explicit ScreenDriver(DriverOptions options = {});
    ~ScreenDriver();
    ScreenDriver(const ScreenDriver&) = delete;
    ScreenDriver& operator=(const ScreenDriver&) = delete;

    AppDelegate& app() { return *app_; }
    const std::string& home() const { return home_; }
    const DriverOptions& options() const { return options_; }
    // The launch's answer.
    bool launched() const { return launched_; }

    // Ends the program as closing the window does and starts a new delegate on the same
    // writable directory (see above); with skipLoading it waits for the menu again.
    void restart();
    // Ends the program as a kill at the moment diskImage was taken would have (takeDiskImage):
    // the writable directory holds again exactly the files of the image, whatever the program
    // wrote after it, and a new delegate starts on it as restart() does.
    void restartAfterKill(const std::string& diskImage);
    // Copies the files of the writable directory as they are now into a new folder (removed
    // with the driver) and returns its path: what a process killed now would leave on disk.
    std::string takeDiskImage();

    // --- time ---------------------------------------------------------------------------------
    void step(int frames = 1);
    void advance(float seconds);
    // Steps frames until cond holds or maxSeconds of frames have passed; whether it held.
    bool waitUntil(const std::function<bool()>& cond, float maxSeconds = 10);
    // The scene of type T running (not in a transition any more), within the bound.
    template <typename T>
    bool waitForScene(float maxSeconds = 5) {
        return waitUntil([this] { return !inTransition() && dynamic_cast<T*>(runningScene()) != nullptr; },
                         maxSeconds);
    }

    // --- scenes -------------------------------------------------------------------------------
    // The scene the player sees, or the one entering while a transition runs.
    plat::Scene* runningScene() const;
    bool inTransition() const;
    // The running scene as T, or null.
    template <typename T>
    T* scene() const {
        return dynamic_cast<T*>(runningScene());
    }
    // Replaces the running scene without a transition and steps until it runs (a game scene
    // started directly, after the launch). False when scene is null or does not come up.
    bool show(const plat::RefPtr<plat::Scene>& scene);

    // --- input (design points) ------------------------------------------------------------
    void press(plat::Vec2 p);
    void moveTo(plat::Vec2 p);
    void release(plat::Vec2 p);
    void cancelTouch();
    // press, one frame, release, one frame.
    void tap(plat::Vec2 p);
    // Taps the centre of a node's content; false (and no touch) when it is null or not visible.
    bool tap(const plat::Node* node);
    // press at from, `steps` moves (one frame each) to to, release at to, one frame.
    void drag(plat::Vec2 from, plat::Vec2 to, int steps = 10);
    // The back key (Escape on the desktop): press and release, one frame.
    void backKey();
    // Any other key the window passes on (an arrow, Home, End, F): press and release, one frame.
    void key(plat::KeyCode key);
    // The mouse wheel turned by steps (positive: away from the user) over a design point, one frame.
    void wheel(plat::Vec2 p, float steps);
    // The window resized by hand to `frame` pixels, as the platform reports it, then one frame
    // (in which the screens follow the new shape).
    void resize(plat::Size frame);
    // The app leaving the screen and coming back, as the platform reports it.
    void enterBackground();
    void enterForeground();

    // --- finding ------------------------------------------------------------------------------
    // World position of a node's content centre.
    static plat::Vec2 centerOf(const plat::Node* node);
    // Nodes under root (the running scene when null), depth first in drawing order.
    std::vector<plat::Node*> findAll(const std::function<bool(plat::Node*)>& pred, plat::Node* root = nullptr) const;
    plat::Node* findByName(const std::string& name, plat::Node* root = nullptr) const;
    // The first node of type T (satisfying pred when given).
    template <typename T>
    T* find(const std::function<bool(T*)>& pred = {}, plat::Node* root = nullptr) const {
        auto all = findAll(
            [&](plat::Node* n) {
                T* t = dynamic_cast<T*>(n);
                return t && (!pred || pred(t));
            },
            root);
        return all.empty() ? nullptr : dynamic_cast<T*>(all.front());
    }
    // The texts of every label visible in the tree under root (the running scene when null).
    std::vector<std::string> texts(plat::Node* root = nullptr) const;
    bool hasText(const std::string& text, plat::Node* root = nullptr) const;
    // The text of the toast showing, or "" when there is none.
    std::string toastText() const;

    // --- the platform's side ---------------------------------------------------------------
    // How often the program asked the platform to leave the app ("ExitByUser").
    int exitRequests() const { return *exits_; }
    // Calls the activity's reward native from another thread, as the Java side does after a
    // watched video, and waits for that thread (the coins then wait for the main thread).
    void rewardVideoFromJavaThread();

private:
    void launch();
    void shutdown();

    DriverOptions options_;
    std::string home_;
    std::vector<std::string> images_;
    std::unique_ptr<AppDelegate> app_;
    std::shared_ptr<int> exits_ = std::make_shared<int>(0);
    bool launched_ = false;
    bool down_ = false;
    plat::Vec2 last_;
};
