/*
 * Builds the popup that asks before a saved game is deleted, and passes the answer on. init lets
 * PopupLayer set up the panel, then adds the text and two buttons whose handlers lead to the
 * methods below. The popup does not hold the record itself: the HistoryScene above it knows which
 * one is pending, and confirming only tells it to go ahead. Both answers end in the base class's
 * close handler.
 */
#include "Classes/popups/ConfirmDeleteLayer.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/scenes/HistoryScene.h"
#include "platform/ui/ControlButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"

using namespace plat;
using popup_text::localized;

namespace {

RefPtr<ControlButton> textButton(const std::string& text, const std::string& frame) {
    RefPtr<Label> label = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), 34);
    RefPtr<Scale9Sprite> bg = Scale9Sprite::createWithFrameName(frame);
    // Without its text or picture there is no button; init then leaves that one out and still
    // succeeds.
    if (!label || !bg) return nullptr;
    RefPtr<ControlButton> button = ControlButton::create(label, bg);
    // The size comes from the picture, not the text, so the length of a translation does not
    // change it.
    if (button) button->setPreferredSize(bg->getOriginalSize());
    return button;
}

}  // namespace

RefPtr<ConfirmDeleteLayer> ConfirmDeleteLayer::create() {
    RefPtr<ConfirmDeleteLayer> layer(new ConfirmDeleteLayer());
    return layer->init() ? layer : nullptr;
}

bool ConfirmDeleteLayer::init() {
    // The base must succeed first, as getPanel below relies on what it builds.
    if (!PopupLayer::init(localized("ConfirmDelete"), kHeight, false)) return false;
    Node* panel = getPanel();
    const float w = kPanelWidth;

    // The text wraps 60 short of each panel edge; height 0 lets it take as many lines as it needs.
    RefPtr<Label> intro = Label::createWithSystemFont(localized("ConfirmDeleteIntro"), CommonUtils::getSystemFont(), 36,
                                                      Size(w - 120, 0), TextHAlignment::CENTER);
    if (intro) {
        intro->setTextColor({135, 113, 86, 255});
        intro->setPosition(w / 2, kHeight / 2 + 30);
        intro->setName("introLabel");
        panel->addChild(intro);
    }

    const float buttonY = 110;
    if (RefPtr<ControlButton> confirm = textButton(localized("Confirm"), "window-btn-g.png")) {
        // Each button's inner edge lies 10 from the middle: one 200 wide is centred at w / 2 -
        // 110, which leaves 20 between the two.
        confirm->setPosition(w / 2 - 10 - confirm->getContentSize().width / 2, buttonY);
        confirm->setName("confirmBtn");
        confirm->addHandler(this, [this](Ref* s, ControlEvent e) { confirmBtnTouchUpInside(s, e); },
                            ControlEvent::TOUCH_UP_INSIDE);
        panel->addChild(confirm);
    }
    if (RefPtr<ControlButton> cancel = textButton(localized("Cancel"), "window-btn-r.png")) {
        cancel->setPosition(w / 2 + 10 + cancel->getContentSize().width / 2, buttonY);
        cancel->setName("cancelBtn");
        cancel->addHandler(this, [this](Ref* s, ControlEvent e) { cancelBtnTouchUpInside(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        panel->addChild(cancel);
    }
    return true;
}

void ConfirmDeleteLayer::confirmBtnTouchUpInside(Ref* sender, ControlEvent event) {
    // A second tap while the popup is closing must not ask for another delete.
    if (isClosing()) return;
    // Done before closing, while the popup still has its parent.
    if (auto* history = dynamic_cast<HistoryScene*>(getParent())) history->confirmPendingDelete();
    // The base plays the click sound and closes.
    PopupLayer::closeBtnTouchUpInside(sender, event);
}

void ConfirmDeleteLayer::cancelBtnTouchUpInside(Ref* sender, ControlEvent event) {
    PopupLayer::closeBtnTouchUpInside(sender, event);
}
