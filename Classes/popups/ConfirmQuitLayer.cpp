/*
 * Builds the quit question and routes its two answers: both close the popup through PopupLayer,
 * and confirming then goes on to call the activity through the Java bridge.
 */
#include "Classes/popups/ConfirmQuitLayer.h"

#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/QuestionPopup.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/bridge/JavaClasses.h"

using namespace plat;
using popup_text::localized;

RefPtr<ConfirmQuitLayer> ConfirmQuitLayer::create() {
    RefPtr<ConfirmQuitLayer> layer(new ConfirmQuitLayer());
    return layer->init() ? layer : nullptr;
}

bool ConfirmQuitLayer::init() {
    // The false leaves out the close button. If the base cannot set up, create returns null.
    if (!PopupLayer::init(localized("Quit"), kHeight, false)) return false;
    addQuestion(this, kHeight, localized("QuitConfirm"), "QuitConfirm", "QuitCancel",
                [this](Ref* s, ControlEvent e) { confirmBtnTouchUpInside(s, e); },
                [this](Ref* s, ControlEvent e) { cancelBtnTouchUpInside(s, e); });
    return true;
}

void ConfirmQuitLayer::confirmBtnTouchUpInside(Ref* sender, ControlEvent event) {
    // A press arriving while the popup is already closing is dropped, so the exit call is not made
    // again.
    if (isClosing()) return;
    // Closed first: a platform that stays (no such method) leaves the menu usable.
    bAnimate = false;
    PopupLayer::closeBtnTouchUpInside(sender, event);
    JavaBridge::callStaticVoidMethod(java::kActivity, "ExitByUser", "()V");
}

void ConfirmQuitLayer::cancelBtnTouchUpInside(Ref* sender, ControlEvent event) {
    PopupLayer::closeBtnTouchUpInside(sender, event);
}
