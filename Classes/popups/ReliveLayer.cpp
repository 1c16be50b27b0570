/*
 * Adds a picture, a count plate, a text and one Confirm button to the common popup frame. Confirm
 * reads the stored number of relives: with one or more it takes one, runs onRelive and removes the
 * popup, and with none it opens the purchase popup above. A "ReliveChanged" event runs
 * refreshCount, so the plate shows the new number and the player can press Confirm again.
 */
#include "Classes/popups/ReliveLayer.h"

#include <algorithm>
#include <cstdio>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/Player.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/PropsPurchaseLayer.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/Sprite.h"

using namespace plat;
using popup_text::localized;
using popup_text::localizedFormat;

namespace {

// Given to the frame and also used to place the picture, so the two stay in step.
constexpr float kHeight = 540;
constexpr float kPictureDrop = 200;  // the picture's centre below the panel's top
constexpr float kTextGap = 12;       // between the count plate and the text

}  // namespace

RefPtr<ReliveLayer> ReliveLayer::create() {
    RefPtr<ReliveLayer> layer(new ReliveLayer());
    return layer->init() ? layer : nullptr;
}

bool ReliveLayer::init() {
    if (!PopupLayer::init(localized("Relive"), kHeight, true)) return false;
    Node* panel = getPanel();

    // The general in the characters of the piece style.
    auto picture = Sprite::createWithFrameName(CommonUtils::getTraditionalPieces() ? "window-resurrection-hant.png"
                                                                                 : "window-resurrection.png");
    // The centre is at 540 - 200 = 340 above the panel's bottom.
    picture->setPosition(kPanelWidth / 2, kHeight - kPictureDrop);
    panel->addChild(picture);

    auto background = Scale9Sprite::createWithFrameName("window-resurrection-label.png", Rect(24, 19, 2, 2));
    background->setAnchorPoint({0.5f, 0.5f});
    // In the picture's own coordinates, since the plate is its child: centred 16 above the
    // picture's lower edge. The text position below uses the same 16.
    background->setPosition(picture->getContentSize().width / 2, 16);
    picture->addChild(background);
    countBg = background.get();

    auto count = Label::createWithSystemFont("", CommonUtils::getSystemFont(), 25);
    count->setTextColor({61, 51, 39, 255});
    background->addChild(count);
    countLabel = count.get();
    // Must come after both pointers are set, because it writes the text and sizes the plate
    // through them.
    refreshCount();

    auto intro = Label::createWithSystemFont(localized("ReliveIntro"), CommonUtils::getSystemFont(), 36,
                                             Size(kPanelWidth - 88, 0), TextHAlignment::CENTER);
    intro->setTextColor({135, 113, 86, 255});
    // Hung under the count plate with a clear gap, so the text never touches it.
    const float plateBottom = picture->getPositionY() - picture->getContentSize().height / 2 + 16 - 20;
    // Anchored at its top, so longer translations grow downwards. The plate is 40 high, so its
    // bottom is 4 below the picture's edge: for a picture 200 high, 340 - 100 + 16 - 20 = 236, and
    // the text starts at 224.
    intro->setAnchorPoint({0.5f, 1});
    intro->setPosition(kPanelWidth / 2, plateBottom - kTextGap);
    panel->addChild(intro);

    auto label = Label::createWithSystemFont(localized("Confirm"), CommonUtils::getSystemFont(), 34);
    label->setTextColor({255, 255, 255, 255});
    label->enableOutline({0, 0, 0, 140}, 2);
    auto confirm = ControlButton::create(label, Scale9Sprite::createWithFrameName("window-btn-g.png"));
    confirm->setPosition(kPanelWidth / 2, 90);
    confirm->setName("relive");
    confirm->addHandler(this, [this](Ref* s, ControlEvent e) { reliveBtnTouchUpInside(s, e); },
                        ControlEvent::TOUCH_UP_INSIDE);
    panel->addChild(confirm);

    // The count follows purchases made over the offer; the listener goes with the popup.
    auto listener = EventListenerCustom::create("ReliveChanged", [this](CustomEvent*) { refreshCount(); });
    Director::getInstance()->getEventDispatcher()->addListenerForNode(listener, this);
    return true;
}

void ReliveLayer::refreshCount() {
    countLabel->setString(localizedFormat("Less", Player::getRelives()));
    const Size text = countLabel->getContentSize();
    // The plate leaves 30 on each side of the text but is never narrower than 150: a text 70 wide
    // gives 150, one 120 wide gives 180. The height of 40 is assumed by the text position in
    // init().
    const Size size{std::max(text.width + 60, 150.0f), 40};
    countBg->setPreferredSize(size);
    // Centred again each time, since the plate's width may have changed with the number.
    countLabel->setPosition(size.width / 2, size.height / 2);
}

void ReliveLayer::reliveBtnTouchUpInside(Ref*, ControlEvent) {
    // Once the popup is closing, a late tap must not spend a relive.
    if (isClosing()) return;
    CommonUtils::playClickSound();
    if (Player::getRelives() < 1) {
        // Bought over the offer; the offer keeps the game paused, so no close callback.
        if (Node* parent = getParent()) {
            if (auto purchase = PropsPurchaseLayer::create(PropsPurchaseLayer::kKindRelive))
                parent->addChild(purchase, getLocalZOrder() + 1);
        }
        // The offer stays open and nothing is used yet; after buying, the player has to press
        // Confirm again.
        return;
    }
    // The relive is taken before the game continues. If the counter cannot be changed, the popup
    // stays as it is, with nothing logged and no callback.
    if (!Player::changeRelives(-1)) return;
    CommonUtils::useLog("Relive", 1);
    // Set before the callback, so a tap that arrives while onRelive runs is ignored.
    closing_ = true;
    // The callback or the removal may drop the last outside reference while this method is still
    // running.
    RefPtr<ReliveLayer> keep(this);
    if (onRelive) onRelive();
    else std::fprintf(stderr, "ReliveLayer: no relive callback set\n");
    removeFromParent();
}
