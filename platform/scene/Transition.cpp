/*
 * Runs the change between two scenes as a scene of its own. onEnter switches input off, enters the
 * new scene, and starts the subclass's effect and a timed sequence that ends in finish, which
 * settles both scenes and hands the new one to the director. onExit switches input back on and
 * completes the lifecycle calls. Both scenes are members, not children, so draw and
 * appendDrawOrder pass the work on to them explicitly.
 */
#include "platform/scene/Transition.h"

#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/IntervalActions.h"
#include "platform/scene/InstantActions.h"

namespace plat {

bool TransitionScene::initWithDuration(float duration, const RefPtr<Scene>& in) {
    if (!in || !Scene::init()) return false;
    in_ = in;
    duration_ = duration < 0 ? 0 : duration;
    return true;
}

void TransitionScene::setOutScene(const RefPtr<Scene>& out) {
    out_ = out ? out : Scene::create();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (!out_) setOutScene(nullptr);
    Director::getInstance()->getEventDispatcher()->setInputEnabled(false);
    out_->onExitTransitionDidStart();
    in_->onEnter();
    startEffect();
    runAction(Sequence::create({DelayTime::create(duration_), CallFunc::create([this] { finish(); })}));
}

// Its own actions stop first, which also cancels the pending finish when the transition is cut
// short. Either scene may be in mid-slide, so the positions are set outright. Needs out_, which
// onEnter makes sure of.
void TransitionScene::finishAt() {
    stopAllActions();
    in_->stopAllActions();
    out_->stopAllActions();
    in_->setPosition(0, 0);
    out_->setPosition(0, 0);
    out_->setVisible(false);
}

void TransitionScene::finish() {
    finishAt();
    Director::getInstance()->replaceScene(in_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setInputEnabled(true);
    out_->onExit();
    in_->onEnterTransitionDidFinish();
}

// in_ is left out because it stays on as the next scene. out_ is still null if no scene was set
// and onEnter never ran.
void TransitionScene::cleanup() {
    Scene::cleanup();
    if (out_) out_->cleanup();
}

void TransitionScene::draw(Renderer& renderer, const Affine& world, const Tint& displayed) {
    // The two scenes are drawn in the transition's own place, the new one on top; children
    // of the transition itself (none, unless added through getRootScene) around them as usual.
    if (out_) out_->visit(renderer, world, displayed);
    if (in_) in_->visit(renderer, world, displayed);
}

// Keeps the order of draw, the old scene before the new one; change the two together.
void TransitionScene::appendDrawOrder(std::vector<Node*>& out) const {
    const auto& children = getChildren();
    for (const auto& c : children)
        if (c->getLocalZOrder() < 0) c->appendDrawOrder(out);
    if (out_) out_->appendDrawOrder(out);
    if (in_) in_->appendDrawOrder(out);
    out.push_back(const_cast<TransitionScene*>(this));
    for (const auto& c : children)
        if (c->getLocalZOrder() >= 0) c->appendDrawOrder(out);
}

RefPtr<SlideFromLeftTransition> SlideFromLeftTransition::create(float duration, const RefPtr<Scene>& scene) {
    RefPtr<SlideFromLeftTransition> t(new SlideFromLeftTransition());
    return t->initWithDuration(duration, scene) ? t : nullptr;
}

RefPtr<SlideFromRightTransition> SlideFromRightTransition::create(float duration, const RefPtr<Scene>& scene) {
    RefPtr<SlideFromRightTransition> t(new SlideFromRightTransition());
    return t->initWithDuration(duration, scene) ? t : nullptr;
}

// On a width of 480 the new scene moves from -480 to 0 while the old one moves from 0 to 480;
// equal durations keep their edges together.
void SlideFromLeftTransition::startEffect() {
    float w = Director::getInstance()->getVisibleSize().width;
    in_->setPosition(-w, 0);
    out_->setPosition(0, 0);
    in_->runAction(MoveTo::create(duration_, {0, 0}));
    out_->runAction(MoveTo::create(duration_, {w, 0}));
}

void SlideFromRightTransition::startEffect() {
    float w = Director::getInstance()->getVisibleSize().width;
    in_->setPosition(w, 0);
    out_->setPosition(0, 0);
    in_->runAction(MoveTo::create(duration_, {0, 0}));
    out_->runAction(MoveTo::create(duration_, {-w, 0}));
}

}  // namespace plat
