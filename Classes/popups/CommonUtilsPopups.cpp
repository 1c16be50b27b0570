// The toast and the frame-animation helpers of CommonUtils: they build widgets, so they live
// in the screens library rather than with the data helpers.
#include <climits>
#include <cstdio>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "Classes/scenes/Navigation.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/InstantActions.h"
#include "platform/scene/IntervalActions.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/SpriteFrameAnimation.h"

using namespace plat;

namespace {

// The name under which showMsg finds the toast still on screen, so a new message replaces it
// instead of piling up.
const char* kToastName = "MyTipsMsgSprite";
constexpr float kToastMaxWidth = 738;
constexpr float kToastSideRoom = 120;
constexpr float kToastPadding = 60;
constexpr float kToastMinSide = 99;

}  // namespace

void CommonUtils::showMsg(const std::string& text, float seconds) {
    Scene* scene = Navigation::shownScene();
    // Without a scene there is nowhere to put the toast, so the text goes to stderr and is
    // dropped.
    if (!scene) {
        std::fprintf(stderr, "showMsg: no scene for \"%s\"\n", text.c_str());
        return;
    }
    if (Node* old = scene->getChildByName(kToastName)) old->removeFromParent();

    auto layer = Layer::create();
    const Size screen = layer->getContentSize();
    // The highest z-order keeps the toast above the scene's other children.
    scene->addChild(layer, INT_MAX, kToastName);

    auto label = Label::createWithSystemFont(text, getSystemFont(), 32);
    label->setAlignment(TextHAlignment::CENTER);
    // On a scene 750 wide this is min(738, 630) = 630.
    const float maxWidth = std::min(kToastMaxWidth, scene->getContentSize().width - kToastSideRoom);
    // Height 0 leaves the height open, so a text that is too wide wraps; short texts keep their
    // natural width and get a narrower panel.
    if (label->getContentSize().width > maxWidth || label->getContentSize().width == 0)
        label->setDimensions(maxWidth, 0);
    // Measured only now because wrapping changes the size the panel is built from.
    const Size labelSize = label->getContentSize();

    auto panel = Scale9Sprite::createWithFrameName("window-tips.png", Rect(13, 13, 3, 3));
    // A label of 400 by 30 needs 460 by 90, and the minimum raises the height to 99.
    const Size panelSize(std::max(kToastMinSide, labelSize.width + kToastPadding),
                         std::max(kToastMinSide, labelSize.height + kToastPadding));
    panel->setPreferredSize(panelSize);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(screen.width / 2, screen.height / 2);
    label->setPosition(panelSize.width / 2, panelSize.height / 2);
    panel->addChild(label);
    layer->addChild(panel);

    layer->runAction(Sequence::create({DelayTime::create(seconds), RemoveSelf::create()}));

    // A touch dismisses the toast as it begins and is not claimed, so the whole of it (press,
    // moves and release) goes on to the screen below: a button under the toast fires with one
    // click, as if the toast had not been there.
    auto listener = TouchListener::create();
    Layer* toast = layer.get();
    listener->onTouchBegan = [toast](Touch*, Event*) {
        // Removing the toast may drop the last other reference to it, so this one holds the layer
        // until the handler returns.
        RefPtr<Layer> keep(toast);
        toast->removeFromParent();
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addListenerForNode(listener, toast);
}

RefPtr<Animate> CommonUtils::createFSAnimate(const std::string& prefix, int nFrames, float delay, bool bPingPong,
                                            std::string* outKey) {
    char tail[96];
    // The key holds whatever shapes the animation: prefix "a", 4 frames, 0.1 and ping-pong give
    // "a_4_0.100000_1", so variants of one prefix do not share a cache entry.
    std::snprintf(tail, sizeof tail, "_%d_%f_%d", nFrames, delay, bPingPong ? 1 : 0);
    const std::string key = prefix + tail;
    // Set before anything can fail, so the caller has the key even when nullptr is returned.
    if (outKey) *outKey = key;
    AnimationCache* cache = AnimationCache::getInstance();
    RefPtr<Animation> animation(cache->getAnimation(key));
    if (!animation) {
        std::vector<std::string> names;
        for (int i = 1; i <= nFrames; ++i) names.push_back(prefix + "_" + std::to_string(i) + ".png");
        if (bPingPong)
            for (int i = nFrames - 1; i >= 2; --i) names.push_back(prefix + "_" + std::to_string(i) + ".png");
        animation = createAnimationWithFrameNames(names, delay);
        // A failure is not cached, so a later call tries to build the animation again.
        if (!animation) return nullptr;
        animation->setDelayPerUnit(delay);
        cache->addAnimation(animation, key);
    }
    // Calls with the same key share the cached Animation, but each gets an Animate of its own to
    // run.
    return Animate::create(animation);
}

// Takes the full key that createFSAnimate hands out through outKey; the bare prefix would not
// match an entry.
void CommonUtils::removeFSAnimate(const std::string& key) { AnimationCache::getInstance()->removeAnimation(key); }
