// The director runs the frame loop of the node tree: one scene at a time, the scheduler, the
// actions, the event dispatcher and the drawing of each frame.
//
// step(dt) runs one frame, always in this order: one piece of the work deferred past drawn
// frames (runAfterFrame), the functions other threads queued (Scheduler::runOnMainThread), the
// scheduler (updates, keyed and one-shot
// callbacks), the actions, a pending scene change, then drawing through the renderer when one
// is set. The program's loop calls it at the frame interval with real time; tests call it with
// a fixed dt, so every frame is deterministic.
//
// Scene changes (runWithScene, replaceScene) take effect in the next step, after the actions.
// Without a transition the old scene gets onExitTransitionDidStart, onExit and cleanup, then
// the new one onEnter and onEnterTransitionDidFinish. With a transition (Transition.h): old
// onExitTransitionDidStart, new onEnter, the slide, old onExit (and cleanup), new
// onEnterTransitionDidFinish.
//
// While a transition runs, the transition is the root of the tree (getRootScene), but the
// running scene (getRunningScene) is already the scene it brings in, from that scene's onEnter
// on: a toast or popup added to the running scene then belongs to the new screen and stays
// when the slide ends.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Geometry.h"
#include "platform/scene/Ref.h"
#include "platform/video/Renderer.h"

namespace plat {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();
    // The director if it exists, without creating one (for destructors).
    static Director* peekInstance();
    // Ends the running scene, drops every callback, action and listener, and destroys the
    // director; the next getInstance() starts afresh.
    static void destroyInstance();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // Where frames are drawn; null draws nothing. The director does not own it; it hands the
    // renderer its design resolution (now and whenever it changes), so both map the same
    // visible area onto the output.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return renderer_; }

    // The view (a window or a headless surface) the frames go to. The program's launch creates
    // one when the platform has none yet (a desktop window of the program's title and design
    // size); the platform's activity supplies the factory, which sets the renderer. False when
    // there is no factory or it cannot make a view.
    using ViewFactory = std::function<bool(const std::string& title, Size designSize)>;
    void setViewFactory(ViewFactory factory) { viewFactory_ = std::move(factory); }
    bool hasView() const { return renderer_ != nullptr; }
    bool createView(const std::string& title, Size designSize);

    // --- screen -------------------------------------------------------------------------
    // The output size in pixels when no renderer reports one (headless); default: the design
    // resolution.
    void setFrameSize(Size pixels);
    Size getFrameSize() const;
    // Fixed height: the whole design height is visible and the visible width follows the
    // output's aspect ratio, but never drops below the design width: a narrower output shows the
    // design area with bars above and below (platform/base/ViewFit.h). Taken when the design
    // resolution, the renderer or the frame size is set; a later resize of the window keeps the
    // visible size. Passed on to the renderer.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    // Visible area in design points; its origin is (0, 0).
    Size getVisibleSize() const { return visible_; }
    Vec2 getVisibleOrigin() const { return {}; }
    // Following the output's shape (off by default): while on, a step that finds the output's
    // size changed since the step before takes the visible area for the new shape, as the
    // design resolution would, hands it to the renderer, and then dispatches the custom event
    // kVisibleSizeChangedEvent before anything else of that frame runs, so the running screen
    // can lay itself out again. Off, a resized output keeps the visible area (bars).
    void setFollowOutputShape(bool on);
    bool followsOutputShape() const { return followShape_; }
    Size getWinSize() const { return getVisibleSize(); }
    // The visible size in pixels of image data (times the content scale factor).
    Size getWinSizeInPixels() const { return {visible_.width * contentScale_, visible_.height * contentScale_}; }
    // A point of the output (pixels from the top left) in design points (y up), as the
    // renderer maps it when there is one.
    Vec2 convertToDesign(Vec2 framePixel) const;
    // Pixels of image data per design point (2 for the "fhd" assets, 1 for "hd").
    void setContentScaleFactor(float factor) { contentScale_ = factor > 0 ? factor : 1; }
    float getContentScaleFactor() const { return contentScale_; }

    // --- frame loop -----------------------------------------------------------------------
    void setFrameInterval(double seconds) { interval_ = seconds > 0 ? seconds : interval_; }
    double getAnimationInterval() const { return interval_; }
    // Stops the frame loop (the program went to the background): step() does nothing until
    // startFrameLoop(); queued main-thread functions wait.
    void stopFrameLoop() { animating_ = false; }
    void startFrameLoop() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Asks the program's loop to end; the running scene exits at once.
    void end();
    bool isEnded() const { return ended_; }

    void step(float dt);
    unsigned long getTotalFrames() const { return frames_; }
    // Work the frames just ahead do not need (preloading, warming caches): `work` runs on the
    // main thread at the start of a step after a frame has been drawn since the call, at most
    // one such piece a step, in the order given, so that it neither delays the next frame nor
    // makes one frame long. Pieces still waiting when the director goes are dropped.
    void runAfterFrame(std::function<void()> work);

    // --- scenes -----------------------------------------------------------------------------
    void runWithScene(const RefPtr<Scene>& scene);
    void replaceScene(const RefPtr<Scene>& scene);
    // The scene to add UI to (toasts, popups): the scene shown, or while a transition runs the
    // scene it brings in. Null before the first scene runs.
    Scene* getRunningScene() const;
    // The scene at the root of the tree, drawn each frame and ordering the node listeners: the
    // transition itself while one runs, otherwise the running scene.
    Scene* getRootScene() const { return running_.get(); }
    // Drawing of one frame, without running time (used by step and by screenshots). While a
    // node that covers the scene runs (Node::setCoversScene), the renderer keeps its frames.
    void drawScene();
    // Called by nodes that cover the scene as they enter (+1) and exit (-1).
    void coverChanged(int delta) { covering_ = std::max(0, covering_ + delta); }
    bool isSceneCovered() const { return covering_ > 0; }

private:
    Director();
    ~Director();
    void setNextScene();
    void updateVisibleSize();
    void followOutputShape();
    void exitScene(Scene* scene);
    void purge();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    Renderer* renderer_ = nullptr;
    ViewFactory viewFactory_;

    Size design_{768, 1366};
    Size visible_{768, 1366};
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_HEIGHT;
    Size frameSize_;
    bool followShape_ = false;
    Size followedFrame_;
    Size followedVisible_;
    float contentScale_ = 1;
    double interval_ = 1.0 / 60;
    bool animating_ = true;
    bool ended_ = false;
    unsigned long frames_ = 0;
    int covering_ = 0;
    unsigned long drawn_ = 0;  // frames drawn
    struct Deferred {
        unsigned long after;  // runs once more frames than this were drawn
        std::function<void()> work;
    };
    std::deque<Deferred> afterFrame_;

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
};

}  // namespace plat
