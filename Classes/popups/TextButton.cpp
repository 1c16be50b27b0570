/*
 * Builds buttons from a text label over a box picture and changes their words later. Creation and
 * setTextButtonTitle both end in fitTitle, which shrinks a title too wide for the button.
 */
#include "Classes/popups/TextButton.h"

#include "Classes/data/CommonUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"

using namespace plat;

namespace {

const ColorRGBA kBarText{238, 221, 204, 255};
constexpr float kTextInset = 8;

// The scale goes back to 1 first, so a short text set after a long one regains its full size. A
// button 120 wide leaves room for 104, so a title 130 wide is scaled to 0.8.
void fitTitle(ControlButton* button) {
    Label* title = button->getTitleLabel();
    if (!title) return;
    title->setScale(1);
    const float room = button->getPreferredSize().width - 2 * kTextInset;
    const float w = title->getContentSize().width;
    if (w > room && w > 0) title->setScale(room / w);
}

}  // namespace

RefPtr<ControlButton> createTextButton(const std::string& text, const char* name, Size size, float fontSize) {
    RefPtr<Scale9Sprite> bg = Scale9Sprite::createWithFrameName("game-btn.png");
    RefPtr<Label> title = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), fontSize);
    if (!bg || !title) return nullptr;
    title->setTextColor(kBarText);
    RefPtr<ControlButton> button = ControlButton::create(title, bg);
    if (!button) return nullptr;
    // The size must be set before fitTitle, which reads it.
    button->setPreferredSize(size);
    button->setName(name);
    fitTitle(button.get());
    return button;
}

void setTextButtonTitle(ControlButton* button, const std::string& text) {
    if (!button) return;
    button->setTitleForState(text, ControlState::NORMAL);
    fitTitle(button);
}
