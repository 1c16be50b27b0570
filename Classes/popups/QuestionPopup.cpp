/*
 * Fills the panel of an existing popup with a wrapped question and a Confirm and Cancel pair, and
 * ties each button to the handler the caller passes in.
 */
#include "Classes/popups/QuestionPopup.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/popups/ContinueLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "platform/ui/Label.h"

using namespace plat;
using popup_text::localized;

void addQuestion(PopupLayer* popup, float height, const std::string& question, const char* confirmName,
                 const char* cancelName, Control::Handler onConfirm, Control::Handler onCancel) {
    Node* panel = popup->getPanel();
    const float width = PopupLayer::kPanelWidth;
    // Leaves 48 free on each side; height 0 lets a long question wrap onto as many lines as it
    // needs.
    auto text = Label::createWithSystemFont(question, CommonUtils::getSystemFont(), 36, Size(width - 96, 0),
                                            TextHAlignment::CENTER);
    text->setTextColor({135, 113, 86, 255});
    // Centres the question in what remains of the height after 246 is set aside, 132 of it below.
    // For a height of 400 the centre is at 77 + 132 = 209.
    text->setPosition(width / 2, (height - 246) / 2 + 132);
    panel->addChild(text);

    auto confirm = ContinueLayer::createPairButton(localized("Confirm"), true);
    auto cancel = ContinueLayer::createPairButton(localized("Cancel"), false);
    confirm->setName(confirmName);
    cancel->setName(cancelName);
    ContinueLayer::placePair(confirm.get(), cancel.get());
    // The handlers are moved, not copied, so the parameters must not be used after this.
    confirm->addHandler(popup, std::move(onConfirm), ControlEvent::TOUCH_UP_INSIDE);
    cancel->addHandler(popup, std::move(onCancel), ControlEvent::TOUCH_UP_INSIDE);
    panel->addChild(confirm);
    panel->addChild(cancel);
}
