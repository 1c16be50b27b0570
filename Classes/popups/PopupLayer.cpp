/*
 * Builds the dimmed layer with its panel, animates it in and out, and keeps input from what lies
 * below. The close button and the back key both end in the virtual closeBtnTouchUpInside, so a
 * subclass that overrides it governs both. Closing sets closing_ first, then either finishes at
 * once or plays the animation behind a blocker; both ways run onClose before the popup leaves its
 * parent.
 */
#include "Classes/popups/PopupLayer.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/popups/SpriteButton.h"
#include "Classes/scenes/BackKey.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/InstantActions.h"
#include "platform/scene/IntervalActions.h"
#include "platform/ui/ControlButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"

using namespace plat;

namespace {

constexpr uint8_t kDimOpacity = 204;
constexpr uint8_t kPanelStartOpacity = 77;
constexpr float kPopScale = 1.12f;
constexpr float kPopHalf = 0.125f;

// A swallowing listener on node that claims every touch.
void swallowAllTouches(Node* node) {
    // Returning true claims the touch, and swallowing keeps it from listeners further down.
    auto listener = TouchListener::create();
    listener->setSwallowing(true);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addListenerForNode(listener, node);
}

}  // namespace

RefPtr<PopupLayer> PopupLayer::create(const std::string& title, float height, bool bShowClose) {
    RefPtr<PopupLayer> p(new PopupLayer());
    return p->init(title, height, bShowClose) ? p : nullptr;
}

bool PopupLayer::init(const std::string& title, float height, bool bShowClose) {
    if (!LayerColor::initWithColor({0, 0, 0, kDimOpacity})) return false;
    // The dimmed scene under the popup is drawn again only where it changes.
    setCoversScene(true);
    onClose = nullptr;
    bAnimate = true;
    const Size screen = getContentSize();

    auto panel = Node::create();
    panel->setContentSize({kPanelWidth, height});
    // Lets the fades that run on the panel carry its whole content along.
    panel->setCascadeOpacityEnabled(true);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(screen.width / 2, screen.height / 2);
    addChild(panel);
    panel_ = panel.get();

    auto background = Scale9Sprite::createWithFrameName("window-bg.png", Rect(361, 103, 2, 2));
    background->setPreferredSize({kPanelWidth, height});
    background->setAnchorPoint({0.5f, 0.5f});
    background->setPosition(kPanelWidth / 2, height / 2);
    panel_->addChild(background);

    auto label = Label::createWithSystemFont(title, CommonUtils::getSystemFont(), 43);
    label->setTextColor({255, 255, 255, 255});
    label->enableOutline({76, 57, 38, 255}, 2);
    label->setPosition(kPanelWidth / 2, height - 45);
    panel_->addChild(label);
    titleLabel_ = label.get();

    if (bShowClose) {
        auto close = createSpriteButton("window-close.png");
        if (close) {
            close->setPosition(kPanelWidth - 16 - close->getContentSize().width / 2, height - 45);
            close->addHandler(this, [this](Ref* sender, ControlEvent e) { closeBtnTouchUpInside(sender, e); },
                              ControlEvent::TOUCH_UP_INSIDE);
            panel_->addChild(close, 1);
            closeBtn_ = close.get();
        }
    }

    swallowAllTouches(this);
    // The lambda makes a virtual call, so an override of backKeyPressed takes effect without
    // registering again.
    back_key::listen(this, [this] { backKeyPressed(); });
    return true;
}

void PopupLayer::backKeyPressed() {
    // A popup without a close button passes itself as the sender, so handlers still get a non-null
    // one.
    Ref* sender = closeBtn_ ? static_cast<Ref*>(closeBtn_) : static_cast<Ref*>(this);
    closeBtnTouchUpInside(sender, ControlEvent::TOUCH_UP_INSIDE);
}

void PopupLayer::onEnter() {
    LayerColor::onEnter();
    if (!bAnimate || !panel_) return;
    // The starting values are set before the action runs, so the popup is not first seen at full
    // strength. The dimming uses FadeTo because FadeIn would take it to full black instead of 204.
    setOpacity(0);
    panel_->setOpacity(kPanelStartOpacity);
    panel_->runAction(Sequence::create({
        Spawn::create({ScaleTo::create(kPopHalf, kPopScale), FadeIn::create(kPopHalf),
                       TargetedAction::create(this, FadeTo::create(kPopHalf, kDimOpacity))}),
        ScaleTo::create(kPopHalf, 1),
    }));
}

void PopupLayer::closeBtnTouchUpInside(Ref*, ControlEvent) {
    if (closing_) return;
    closing_ = true;
    CommonUtils::playClickSound();
    // Holds the popup until this method returns, since onClose or removeFromParent may drop the
    // last other reference to it.
    RefPtr<PopupLayer> keep(this);
    // Actions do not advance on a node that is not running, so waiting for the animation there
    // would leave the popup unclosed.
    if (!bAnimate || !panel_ || !isRunning()) {
        if (onClose) onClose();
        removeFromParent();
        return;
    }
    // The popup's own listeners go first and the blocker's take over, so the back key cannot start
    // another close. The very high order puts the blocker above the panel, whose buttons would
    // otherwise still take taps.
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    auto blocker = Layer::create();
    addChild(blocker, 1 << 20);
    swallowAllTouches(blocker.get());
    back_key::listen(blocker.get(), nullptr);
    // A close during the opening would otherwise leave two animations changing the same scale and
    // opacity.
    panel_->stopAllActions();
    panel_->runAction(Sequence::create({
        ScaleTo::create(kPopHalf, kPopScale),
        Spawn::create({ScaleTo::create(kPopHalf, 1), FadeTo::create(kPopHalf, kPanelStartOpacity),
                       TargetedAction::create(this, FadeOut::create(kPopHalf))}),
        CallFunc::create([this] {
            // Removal can release both the popup and the action holding this lambda, so a
            // reference is kept until it ends.
            RefPtr<PopupLayer> self(this);
            if (onClose) onClose();
            removeFromParent();
        }),
    }));
}
