/*
 * Builds a panel that sells one unit of a prop and plays its entrance and exit. The kind, checked
 * in create, picks the title, the prop and the price. Confirm hands these to prop_purchase::buy,
 * and the outcome decides whether the shop opens above the popup or close() runs. Cancel and the
 * back key lead to close() as well, where the closing flag lets only the first call through and
 * finish runs onClose before the layer leaves its parent.
 */
#include "Classes/popups/PropsPurchaseLayer.h"

#include "Classes/data/AdUtils.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/data/Player.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/PropPurchase.h"
#include "Classes/popups/ShopLayer.h"
#include "Classes/scenes/BackKey.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/InstantActions.h"
#include "platform/scene/IntervalActions.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"

using namespace plat;
using popup_text::localized;

namespace {

constexpr float kPanelWidth = 600;
constexpr float kPanelHeight = 370;
constexpr uint8_t kPanelStartOpacity = 77;
constexpr float kPopScale = 1.12f;
constexpr float kPopHalf = 0.125f;

// Both tables are indexed by kind, so their order must follow kKindUndo = 0, kKindHint = 1,
// kKindRelive = 2.
const char* const kTitles[] = {"PurchaseUndoProps", "PurchaseHintProps", "PurchaseReliveProps"};
const Player::Prop kProps[] = {Player::Prop::Undo, Player::Prop::Hint, Player::Prop::Relive};

// Returning true claims each touch that reaches the listener, and swallowing then keeps it from
// listeners further down. Used for the popup itself and again for the blocker in close().
void swallowAllTouches(Node* node) {
    auto listener = TouchListener::create();
    listener->setSwallowing(true);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addListenerForNode(listener, node);
}

RefPtr<ControlButton> makeButton(const std::string& text, const char* frame) {
    auto label = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), 34);
    label->setTextColor({255, 255, 255, 255});
    label->enableOutline({0, 0, 0, 140}, 2);
    return ControlButton::create(label, Scale9Sprite::createWithFrameName(frame));
}

}  // namespace

RefPtr<PropsPurchaseLayer> PropsPurchaseLayer::create(int kind) {
    // The range check guards the later reads of kTitles and kProps, which use kind without
    // checking it again.
    if (kind < kKindUndo || kind > kKindRelive) return nullptr;
    RefPtr<PropsPurchaseLayer> layer(new PropsPurchaseLayer());
    // Must be set before init(), which already looks up the title by kind.
    layer->kind = kind;
    return layer->init() ? layer : nullptr;
}

int PropsPurchaseLayer::unitPrice(int kind) { return kind == kKindHint ? 600 : 400; }

bool PropsPurchaseLayer::init() {
    if (!Layer::init()) return false;
    const Size screen = getContentSize();

    auto panel = Scale9Sprite::createWithFrameName("tips-bg.png", Rect(24, 24, 2, 2));
    panel->setPreferredSize({kPanelWidth, kPanelHeight});
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(screen.width / 2, screen.height / 2);
    // Lets the fades of the panel reach the title and the buttons, which would otherwise stay
    // fully opaque during the pop.
    panel->setCascadeOpacityEnabled(true);
    addChild(panel);
    // A plain pointer: the child list owns the panel, so it stays valid as long as the panel
    // remains a child of this layer.
    this->panel = panel.get();

    // The text wraps at 600 - 60 = 540; height 0 leaves the height to the text.
    auto title = Label::createWithSystemFont(localized(kTitles[kind]), CommonUtils::getSystemFont(), 36,
                                             Size(kPanelWidth - 60, 0), TextHAlignment::CENTER);
    title->setTextColor({255, 255, 255, 255});
    title->setPosition(300, 270);
    panel->addChild(title);

    // Asked once while building, so the button neither appears nor vanishes if availability
    // changes while the popup is open.
    if (CommonUtils::isVideoEnable()) {
        auto label = Label::createWithSystemFont(localized("WatchAds"), CommonUtils::getSystemFont(), 36);
        auto ads = ControlButton::create(label, nullptr);
        ads->setTitleColorForState({253, 228, 9}, ControlState::NORMAL);
        ads->setPosition(300, 195);
        ads->setName("ads");
        ads->addHandler(this, [this](Ref* s, ControlEvent e) { adsBtnTouchUpInside(s, e); },
                        ControlEvent::TOUCH_UP_INSIDE);
        panel->addChild(ads);
    }

    auto confirm = makeButton(localized("Confirm"), "window-btn-g.png");
    const Size cs = confirm->getContentSize();
    // Leaves a gap of 100 centred on the panel's middle, x = 300, whatever the button widths. With
    // both 200 wide, confirm sits at 300 - 100 - 50 = 150 and cancel at 150 + 100 + 100 + 100 =
    // 450, so the facing edges are at 250 and 350.
    confirm->setPosition(300 - cs.width / 2 - 50, cs.height / 2 + 40);
    confirm->setName("confirm");
    confirm->addHandler(this, [this](Ref* s, ControlEvent e) { purchaseBtnTouchUpInside(s, e); },
                        ControlEvent::TOUCH_UP_INSIDE);
    panel->addChild(confirm);

    auto cancel = makeButton(localized("Cancel"), "window-btn-r.png");
    const Size ks = cancel->getContentSize();
    cancel->setPosition(confirm->getPositionX() + cs.width / 2 + 100 + ks.width / 2, confirm->getPositionY());
    cancel->setName("cancel");
    cancel->addHandler(this, [this](Ref* s, ControlEvent e) { closeBtnTouchUpInside(s, e); },
                       ControlEvent::TOUCH_UP_INSIDE);
    panel->addChild(cancel);

    swallowAllTouches(this);
    back_key::listen(this, [this] { close(); });
    return true;
}

// The panel grows to 1.12 while fading in from opacity 77, then settles at scale 1; each half
// takes 0.125 s, 0.25 s in all.
void PropsPurchaseLayer::onEnter() {
    Layer::onEnter();
    panel->setOpacity(kPanelStartOpacity);
    panel->runAction(Sequence::create({
        Spawn::create({ScaleTo::create(kPopHalf, kPopScale), FadeIn::create(kPopHalf)}),
        ScaleTo::create(kPopHalf, 1),
    }));
}

void PropsPurchaseLayer::adsBtnTouchUpInside(Ref*, ControlEvent) {
    if (closing) return;
    CommonUtils::playClickSound();
    AdUtils::videoShow();
}

void PropsPurchaseLayer::purchaseBtnTouchUpInside(Ref*, ControlEvent) {
    if (closing) return;
    // The count is 1, so the unit price is the whole price. The click is played here only on the
    // short-of-coins path, because close() plays it on the other; one tap gives one sound.
    if (prop_purchase::buy(kProps[kind], 1, unitPrice(kind)) == prop_purchase::Outcome::ShortOfCoins) {
        CommonUtils::playClickSound();
        if (Node* parent = getParent()) {
            // Added as a sibling one z-order higher, so the shop is drawn above this popup and
            // does not depend on it as a parent.
            if (auto shop = ShopLayer::create()) parent->addChild(shop, getLocalZOrder() + 1);
        }
        return;
    }
    close();
}

void PropsPurchaseLayer::closeBtnTouchUpInside(Ref*, ControlEvent) { close(); }

void PropsPurchaseLayer::close() {
    if (closing) return;
    // Set before anything else happens, so a second tap or a back key during the animation cannot
    // run finish twice.
    closing = true;
    CommonUtils::playClickSound();
    // finish() may drop the last outside reference when it is called directly below; this one
    // keeps the object alive until close() returns.
    RefPtr<PropsPurchaseLayer> keep(this);
    // The callback is moved out and the member emptied before the call, so it can run only once,
    // even if it reaches this popup again. self keeps the layer alive through removeFromParent
    // when finish runs later from the action.
    auto finish = [this] {
        RefPtr<PropsPurchaseLayer> self(this);
        auto callback = std::move(onClose);
        onClose = nullptr;
        if (callback) callback();
        removeFromParent();
    };
    // Actions do not advance on a layer that is not running, so the CallFunc would not be reached;
    // finish at once instead.
    if (!isRunning()) {
        finish();
        return;
    }
    // Nothing can be touched while the panel pops out.
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    // With the layer's own listeners gone, touches could fall through to the game, so a child far
    // above the panel takes them. It also gets a back key listener without an action, in place of
    // the removed one.
    auto blocker = Layer::create();
    addChild(blocker, 1 << 20);
    swallowAllTouches(blocker.get());
    back_key::listen(blocker.get(), nullptr);
    // A pop-in still in progress would fight the pop-out over scale and opacity.
    panel->stopAllActions();
    // The entrance in reverse: up to 1.12, then back to 1 while fading to 77. finish comes last,
    // so onClose waits for the full 0.25 s.
    panel->runAction(Sequence::create({
        ScaleTo::create(kPopHalf, kPopScale),
        Spawn::create({ScaleTo::create(kPopHalf, 1), FadeTo::create(kPopHalf, kPanelStartOpacity)}),
        CallFunc::create(finish),
    }));
}
