/*
 * Owns the scheduler, the actions and the event dispatcher, and drives them and the scene tree one
 * frame at a time through step(). A scene request is only stored in next_; setNextScene() carries
 * it out late in the step, so a scene is not swapped while callbacks or actions run. The visible
 * area is derived from the output size and the design size, and is worked out again whenever the
 * code here changes one of them or the renderer.
 */
#include "platform/scene/Director.h"

#include "platform/base/ViewFit.h"
#include "platform/scene/ActionManager.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/Transition.h"

namespace plat {

namespace {
Director* gDirector = nullptr;
}

Director* Director::getInstance() {
    if (!gDirector) gDirector = new Director();
    return gDirector;
}

Director* Director::peekInstance() { return gDirector; }

void Director::destroyInstance() {
    if (!gDirector) return;
    // The director stays reachable during the purge because node destructors call back into it.
    // The pointer is cleared before the delete, so that peekInstance() returns null from then on.
    gDirector->purge();
    Director* d = gDirector;
    gDirector = nullptr;
    delete d;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::purge() {
    afterFrame_.clear();
    // Moved out first, so that code run by the scene's exit finds no running scene.
    RefPtr<Scene> running = std::move(running_);
    next_.reset();
    if (running) exitScene(running.get());
    running.reset();
    // Dropping callbacks and actions may destroy nodes, whose destructors call back in here.
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    eventDispatcher_->removeAllEventListeners();
    // Stopping actions and dropping listeners can run code that schedules again; this second pass
    // drops those callbacks.
    scheduler_->unscheduleAll();
}

void Director::setRenderer(Renderer* renderer) {
    renderer_ = renderer;
    if (renderer_) renderer_->setDesignResolutionSize(design_.width, design_.height, policy_);
    updateVisibleSize();
}

bool Director::createView(const std::string& title, Size designSize) {
    if (renderer_) return true;
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!viewFactory_ || !(designSize.width > 0) || !(designSize.height > 0)) return false;
    ViewFactory factory = viewFactory_;  // the factory may replace itself
    return factory(title, designSize) && renderer_ != nullptr;
}

void Director::setFrameSize(Size pixels) {
    frameSize_ = pixels;
    updateVisibleSize();
}

Size Director::getFrameSize() const {
    // The renderer's own size wins over one set by hand, and the design size is the last resort.
    if (renderer_) return renderer_->framePixelSize();
    if (frameSize_.width > 0 && frameSize_.height > 0) return frameSize_;
    return design_;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0) || !(height > 0)) return;
    design_ = {width, height};
    policy_ = policy;
    if (renderer_) renderer_->setDesignResolutionSize(width, height, policy);
    updateVisibleSize();
}

void Director::setFollowOutputShape(bool on) {
    followShape_ = on;
    // The present sizes become the baseline, so turning this on sends no event; only a later
    // change does.
    followedFrame_ = getFrameSize();
    followedVisible_ = visible_;
}

void Director::followOutputShape() {
    const Size frame = getFrameSize();
    // Two checks stand before the event: the output must have changed, and so must the visible
    // area. An output that stays narrower than the design keeps the design width, so such a resize
    // sends nothing.
    if (frame.width == followedFrame_.width && frame.height == followedFrame_.height) return;
    followedFrame_ = frame;
    if (renderer_) renderer_->setDesignResolutionSize(design_.width, design_.height, policy_);
    updateVisibleSize();
    // A headless frame size set meanwhile has already taken its area: the change is measured
    // from the area the screens were told of last.
    if (followedVisible_.width == visible_.width && followedVisible_.height == visible_.height) return;
    followedVisible_ = visible_;
    eventDispatcher_->dispatchCustomEvent(kVisibleSizeChangedEvent);
}

void Director::updateVisibleSize() {
    visible_ = visibleDesignArea(getFrameSize(), design_);
}

Vec2 Director::convertToDesign(Vec2 framePixel) const {
    // The renderer knows where the visible area sits after the window was resized.
    if (renderer_) return renderer_->convertFrameToDesign(framePixel);
    return outputToDesign(getFrameSize(), visible_, framePixel);
}

void Director::end() {
    ended_ = true;
    RefPtr<Scene> running = std::move(running_);
    next_.reset();
    if (running) exitScene(running.get());
}

void Director::exitScene(Scene* scene) {
    RefPtr<Scene> keep(scene);
    // A scene that is not running gets cleanup alone, without the exit calls.
    if (scene->isRunning()) {
        scene->onExitTransitionDidStart();
        scene->onExit();
    }
    scene->cleanup();
}

Scene* Director::getRunningScene() const {
    if (auto* t = dynamic_cast<TransitionScene*>(running_.get())) return t->getInScene();
    return running_.get();
}

void Director::runWithScene(const RefPtr<Scene>& scene) {
    if (!scene || running_) return;
    next_ = scene;
}

void Director::replaceScene(const RefPtr<Scene>& scene) {
    if (!scene) return;
    if (!running_ && !next_) {
        next_ = scene;
        return;
    }
    if (scene == running_) return;
    // A transition into the scene already running is ignored. While a transition runs, asking for
    // the scene it brings in does get through, and that is how the transition is ended. Of several
    // requests before a step, the last one accepted wins.
    if (auto* t = dynamic_cast<TransitionScene*>(scene.get()); t && t->getInScene() == running_.get()) return;
    next_ = scene;
}

void Director::setNextScene() {
    // Taking the request out first leaves next_ free, so a replaceScene() made by the lifecycle
    // calls below is kept for the next step.
    RefPtr<Scene> next = std::move(next_);
    if (!next) return;
    auto* runningTransition = dynamic_cast<TransitionScene*>(running_.get());
    bool nextIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;

    // From plain A to B, A exits and B enters. With a transition from A to B, A is handed over
    // without exiting here and the transition enters. When B then follows its own transition, the
    // transition exits and B is not entered again. If C is asked for instead, the transition is
    // finished early, B becomes the running scene, and B then exits for C like any plain scene.
    if (runningTransition && next.get() != runningTransition->getInScene()) {
        // Another scene was asked for while a transition runs: finish the transition first.
        RefPtr<Scene> in(runningTransition->getInScene());
        RefPtr<Scene> t = std::move(running_);
        runningTransition->finishAt();
        exitScene(t.get());
        running_ = in;
        runningTransition = nullptr;
    }

    if (!nextIsTransition && running_) {
        RefPtr<Scene> old = running_;
        exitScene(old.get());  // a finished transition's exit finishes its scenes' lifecycle
    }
    // False only when the next scene is the one the running transition brought in.
    bool enter = !runningTransition;
    if (nextIsTransition) static_cast<TransitionScene*>(next.get())->setOutScene(running_);
    running_ = next;
    if (enter) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

void Director::drawScene() {
    if (!renderer_) return;
    // Set before beginFrame(), so it applies to the frame about to be drawn.
    renderer_->setRetainFrames(isSceneCovered());
    renderer_->beginFrame();
    if (running_) {
        RefPtr<Scene> keep = running_;
        keep->visit(*renderer_, Affine{}, Tint{});
    }
    renderer_->endFrame();
}

void Director::runAfterFrame(std::function<void()> work) {
    if (work) afterFrame_.push_back({drawn_, std::move(work)});
}

void Director::step(float dt) {
    if (ended_ || !animating_) return;
    ++frames_;
    if (followShape_) followOutputShape();
    // Work queued during a step, when 4 frames are drawn, is stamped 4 and runs in the next step,
    // where 5 are. Queued between steps at 5, it waits through one whole step and runs in the one
    // after.
    if (!afterFrame_.empty() && drawn_ > afterFrame_.front().after) {
        // Taken off the queue before the call, so the work may itself queue more.
        std::function<void()> work = std::move(afterFrame_.front().work);
        afterFrame_.pop_front();
        work();
    }
    scheduler_->runFunctionsFromOtherThreads();
    scheduler_->update(dt);
    actionManager_->update(dt);
    if (next_) setNextScene();
    drawScene();
    // Counts without a renderer too, so deferred work also moves on when nothing is drawn.
    ++drawn_;
}

}  // namespace plat
