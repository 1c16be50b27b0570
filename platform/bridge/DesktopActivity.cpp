/*
 * Runs the application on a desktop, from command-line options to exit status. run() registers the
 * exit handler and the view factory before launching the application, since the launch may already
 * use them, then connects input to the director's event dispatcher. Each turn of the loop polls
 * the window if there is one, waits when running in real time, brings the sponsor screen up to
 * date and steps the director. The renderer is borrowed from the window or the offscreen surface,
 * so the director must let go of it before either is destroyed.
 */
#include "platform/bridge/DesktopActivity.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/bridge/DesktopJavaSide.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/EventListener.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Label.h"
#include "platform/video/sdl/SdlRenderer.h"
#include "platform/video/sdl/SdlWindow.h"

namespace plat {

namespace {

// showSponsorScreen() finds its screen by this name and casts the result unchecked, so no other
// child of a scene may carry it.
const char* kSponsorName = "DesktopSponsorScreen";

// The sponsor screen: a dark layer over everything with a line of text and the seconds left.
class SponsorScreen : public LayerColor {
public:
    // onBack: the back key on the screen (the screen removes itself after it).
    static RefPtr<SponsorScreen> create(std::function<void()> onBack) {
        RefPtr<SponsorScreen> s(new SponsorScreen());
        s->onBack_ = std::move(onBack);
        return s->initWithColor({12, 10, 8, 235}) ? s : nullptr;
    }
    bool initWithColor(ColorRGBA color) override {
        if (!LayerColor::initWithColor(color)) return false;
        // Positions are offsets from the centre: on a layer 1000 high the title sits at 580 and
        // the countdown at 480.
        Size size = getContentSize();
        auto title = Label::createWithSystemFont("Varnesh · 象棋", "PingFangSC-Regular", 56);
        title->setPosition(size.width / 2, size.height / 2 + 80);
        addChild(title);
        auto count = Label::createWithSystemFont("", "PingFangSC-Regular", 32);
        count->setTextColor({230, 200, 140, 255});
        count->setPosition(size.width / 2, size.height / 2 - 20);
        addChild(count);
        // A plain pointer that show() uses later, so the label must remain a child of this layer.
        count_ = count.get();
        auto listener = TouchListener::create();
        listener->setSwallowing(true);
        // Claiming each touch, together with swallowing, keeps it from the scene below.
        listener->onTouchBegan = [](Touch*, Event*) { return true; };
        Director::getInstance()->getEventDispatcher()->addListenerForNode(listener, this);
        // The back key is this screen's, as on every other screen: it ends the break early,
        // without the reward, and reaches nothing beneath.
        auto keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode key, Event* event) {
            if (key != KeyCode::KEY_BACK) return;
            event->stopPropagation();
            // Removal may drop the last reference to the screen while this handler, owned by its
            // listener, is still running.
            RefPtr<SponsorScreen> keep(this);
            // Runs before the removal, so the dismissal is recorded by the time the next frame
            // looks for a screen.
            if (onBack_) onBack_();
            removeFromParent();
        };
        // The back key arrives as a press and then a release; stopping just the release would let
        // listeners beneath see the press.
        keys->onKeyPressed = [](KeyCode key, Event* event) {
            if (key == KeyCode::KEY_BACK) event->stopPropagation();
        };
        Director::getInstance()->getEventDispatcher()->addListenerForNode(keys, this);
        return true;
    }
    void show(int seconds) {
        // Called every frame, so the text is rebuilt when the number changes. The initial -1
        // differs from any count passed in, which makes the first call set the text.
        if (seconds == shown_) return;
        shown_ = seconds;
        const std::string n = std::to_string(seconds);
        count_->setString(Application::getCurrentLanguage() == LanguageType::CHINESE
                              ? "赞助时间：" + n + " 秒后获得奖励"
                              : "Sponsored break: your reward comes in " + n + " s");
    }

private:
    SponsorScreen() = default;
    Label* count_ = nullptr;
    int shown_ = -1;
    std::function<void()> onBack_;
};

}  // namespace

bool ActivityOptions::parse(int argc, char** argv, ActivityOptions& out, std::string& error) {
    out = ActivityOptions();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and advances i, so the loop does not read that value as an
        // option.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--screenshot") {
            if (!value(v) || v.empty()) return error.empty() ? (error = "--screenshot needs a file", false) : false;
            out.screenshot = v;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            // The end check refuses "12x", where parsing stops at the x. A number too large for
            // long comes back as the limit of long, which the upper bound or the end of its range
            // must catch.
            if (v.empty() || *end != '\0' || n < 1 || n > 100000000) {
                error = "--frames needs a whole number from 1";
                return false;
            }
            out.frames = n;
        } else if (a == "--headless") {
            out.headless = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Settled after the loop, so the order of the options does not matter. This default must come
    // before the headless check: with --headless and --screenshot it sets 1 frame, and the check
    // then passes.
    if (!out.screenshot.empty() && out.frames < 0) out.frames = 1;
    if (out.headless && out.frames < 0) {
        // Without a window nothing but a signal would end it, and it would hold the data folder.
        error = "--headless needs --frames N (or --screenshot)";
        return false;
    }
    return true;
}

DesktopActivity& DesktopActivity::instance() {
    static DesktopActivity activity;
    return activity;
}

DesktopActivity::~DesktopActivity() {
    // Runs before window_ and offscreen_ are destroyed, so an existing director is not left with a
    // pointer to a freed renderer.
    if (Director::peekInstance()) Director::peekInstance()->setRenderer(nullptr);
}

// Once a view exists, later calls succeed without applying their title or size. A window that
// cannot be opened falls through to the offscreen surface.
bool DesktopActivity::createView(const std::string& title, Size design) {
    if (renderer_) return true;
    const bool offscreen = options_.headless || !options_.screenshot.empty();
    if (!offscreen) {
        window_ = SdlWindow::open(title, design);
        if (window_) renderer_ = &window_->renderer();
    }
    if (!renderer_) {
        offscreen_ = SdlRenderer::createOffscreen(static_cast<int>(design.width), static_cast<int>(design.height));
        if (offscreen_) renderer_ = offscreen_.get();
    }
    if (!renderer_) return false;
    Director::getInstance()->setRenderer(renderer_);  // hands it the design resolution too
    return true;
}

void DesktopActivity::showSponsorScreen() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    int left = DesktopJavaSide::shared().sponsorSecondsLeft();
    // The search covers the running scene alone, so after a scene change during the countdown the
    // new scene gets a screen of its own.
    auto* shown = static_cast<SponsorScreen*>(scene->getChildByName(kSponsorName));
    if (left < 0) {
        // Reset when no countdown is running, so that a dismissal lasts for one sponsor break and
        // the next one shows again.
        sponsorDismissed_ = false;
        if (shown) shown->removeFromParent();
        return;
    }
    // Dismissed by the back key: its countdown is ending without the reward.
    if (sponsorDismissed_) return;
    if (!shown) {
        auto screen = SponsorScreen::create([this] {
            sponsorDismissed_ = true;
            DesktopJavaSide::shared().cancelRewardedVideo();
        });
        screen->setName(kSponsorName);
        // The largest int as the order places the screen above the scene's other children.
        scene->addChild(screen, 2147483647);
        // The local reference ends with this block; from then on the scene keeps the screen alive.
        shown = screen.get();
    }
    shown->show(left);
}

int DesktopActivity::run(Application& app) {
    JavaBridge::getInstance();  // the Java side is in place before the program calls it
    DesktopJavaSide::shared().setExitHandler([this] { finish(); });
    auto* director = Director::getInstance();
    director->setViewFactory([this](const std::string& title, Size design) { return createView(title, design); });
    if (!app.applicationDidFinishLaunching()) return 1;
    // The launch may have made the view through the factory; this covers an application that did
    // not ask for one.
    if (!renderer_ && !createView("Varnesh", director->getDesignResolutionSize())) {
        std::fprintf(stderr, "activity: no view can be made\n");
        return 1;
    }
    if (window_) window_->renderer().setKeepWindowFrames(!options_.screenshot.empty());

    InputHandlers input;
    input.touch = [director](TouchPhase phase, int id, Vec2 p) {
        auto* d = director->getEventDispatcher();
        switch (phase) {
            case TouchPhase::Began: d->touchBegan(id, p); break;
            case TouchPhase::Moved: d->touchMoved(id, p); break;
            case TouchPhase::Ended: d->touchEnded(id, p); break;
            case TouchPhase::Cancelled: d->touchCancelled(id); break;
        }
    };
    // Sent as a full press and release because handlers may act on either; the sponsor screen acts
    // on the release.
    input.backKey = [director] {
        director->getEventDispatcher()->keyPressed(KeyCode::KEY_BACK);
        director->getEventDispatcher()->keyReleased(KeyCode::KEY_BACK);
    };
    input.key = [director](KeyCode key) {
        director->getEventDispatcher()->keyPressed(key);
        director->getEventDispatcher()->keyReleased(key);
    };
    input.wheel = [director](Vec2 p, float steps) { director->getEventDispatcher()->mouseScrolled(p, steps); };
    // Listeners receive a pointer to the caller's string: they must not change it, and must copy
    // it if they need it after the event.
    input.fileDropped = [](const std::string& path) {
        Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kFileDroppedEvent,
                                                                           const_cast<std::string*>(&path));
    };
    input.quit = [this] { finish(); };
    // inBackground_ makes repeated notices harmless: the application gets one background call per
    // foreground call, and the shutdown below relies on the same flag.
    input.enterBackground = [this, &app] {
        if (inBackground_) return;
        inBackground_ = true;
        app.applicationDidEnterBackground();
    };
    input.enterForeground = [this, &app] {
        if (!inBackground_) return;
        inBackground_ = false;
        app.applicationWillEnterForeground();
    };

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    long frames = 0;
    // Screenshot and headless runs do not wait, and every step gets exactly the nominal interval,
    // so timing does not depend on the machine's speed. An offscreen surface used because no
    // window opened still runs in real time.
    const bool realTime = options_.screenshot.empty() && !options_.headless;
    while (!finishing_ && !isQuitRequested() && !director->isEnded()) {
        if (window_ && !window_->pollEvents(input)) break;
        double interval = director->getAnimationInterval();
        float dt = static_cast<float>(interval);
        if (realTime) {
            // Counted from the last wake-up, not from a fixed schedule, so a late frame is not
            // followed by a burst. At a 16 ms interval, 5 ms of work leaves 11 ms of sleep; 30 ms
            // of work leaves none, and dt becomes about 0.03.
            auto next = last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(interval));
            std::this_thread::sleep_until(next);
            auto now = clock::now();
            // Long stalls (a debugger, a suspended machine) count as one slow frame.
            dt = static_cast<float>(std::min(std::chrono::duration<double>(now - last).count(), 0.25));
            last = now;
        }
        showSponsorScreen();
        director->step(dt);
        // Tested after the step, so a limit of 1 still runs one whole frame. With -1 nothing is
        // counted.
        if (options_.frames > 0 && ++frames >= options_.frames) break;
    }
    int status = 0;
    // Must come before the teardown below, which gives up the renderer holding the last frame.
    if (!options_.screenshot.empty()) {
        if (renderer_->saveScreenshot(options_.screenshot)) {
            std::printf("screenshot: %s\n", options_.screenshot.c_str());
        } else {
            std::fprintf(stderr, "activity: cannot save the screenshot %s\n", options_.screenshot.c_str());
            status = 1;
        }
    }
    // Comes before director->end(), while the application can still reach its running scene to
    // store it.
    if (!inBackground_) {
        inBackground_ = true;
        app.applicationDidEnterBackground();
    }
    director->end();
    // The factory captures this activity, so the director must not keep it after the run.
    director->setViewFactory(nullptr);
    director->setRenderer(nullptr);
    renderer_ = nullptr;
    if (window_) {
        window_.reset();
        // Closes what SDL opened for the window (the desktop bus, the display connection).
        SDL_Quit();
    }
    offscreen_.reset();
    return status;
}

}  // namespace plat
