#include "Classes/popups/ConfirmQuitLayer.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/popups/ContinueLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/bridge/JavaClasses.h"
#include "platform/ui/Label.h"

using namespace plat;
using popup_text::localized;

RefPtr<ConfirmQuitLayer> ConfirmQuitLayer::create() {
    RefPtr<ConfirmQuitLayer> layer(new ConfirmQuitLayer());
    return layer->init() ? layer : nullptr;
}

bool ConfirmQuitLayer::init() {
    if (!PopupLayer::init(localized("Quit"), kHeight, false)) return false;
    Node* panel = getPanel();
    auto text = Label::createWithSystemFont(localized("QuitConfirm"), CommonUtils::getSystemFont(), 36,
                                            Size(kPanelWidth - 96, 0), TextHAlignment::CENTER);
    text->setTextColor({135, 113, 86, 255});
    text->setPosition(kPanelWidth / 2, (kHeight - 246) / 2 + 132);
    panel->addChild(text);

    auto confirm = ContinueLayer::createPairButton(localized("Confirm"), true);
    auto cancel = ContinueLayer::createPairButton(localized("Cancel"), false);
    confirm->setName("QuitConfirm");
    cancel->setName("QuitCancel");
    ContinueLayer::placePair(confirm.get(), cancel.get());
    confirm->addHandler(this, [this](Ref* s, ControlEvent e) { confirmBtnTouchUpInside(s, e); },
                        ControlEvent::TOUCH_UP_INSIDE);
    cancel->addHandler(this, [this](Ref* s, ControlEvent e) { cancelBtnTouchUpInside(s, e); },
                       ControlEvent::TOUCH_UP_INSIDE);
    panel->addChild(confirm);
    panel->addChild(cancel);
    return true;
}

void ConfirmQuitLayer::confirmBtnTouchUpInside(Ref* sender, ControlEvent event) {
    if (isClosing()) return;
    // Closed first: a platform that stays (no such method) leaves the menu usable.
    bAnimate = false;
    PopupLayer::closeBtnTouchUpInside(sender, event);
    JavaBridge::callStaticVoidMethod(java::kActivity, "ExitByUser", "()V");
}

void ConfirmQuitLayer::cancelBtnTouchUpInside(Ref* sender, ControlEvent event) {
    PopupLayer::closeBtnTouchUpInside(sender, event);
}
