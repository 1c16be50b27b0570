/*
 * Stacks an icon above its localised caption inside one button, whose height comes from the
 * measured sizes of the two.
 */
#include "Classes/popups/CaptionedIconButton.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/popups/LocalizedFormat.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

using namespace plat;

RefPtr<ControlButton> createCaptionedIconButton(const std::string& icon, const std::string& captionKey, float width) {
    auto button = ControlButton::create();
    auto sprite = Sprite::createWithFrameName(icon);
    auto label = Label::createWithSystemFont(popup_text::localized(captionKey), CommonUtils::getSystemFont(), 25);
    label->setTextColor({135, 113, 86, 255});
    const Size is = sprite->getContentSize(), ls = label->getContentSize();
    // With y counted upwards, an icon 60 high and a caption 30 high give 100: the icon is centred
    // at 70, the caption at 15, and 10 stay free between them.
    const float height = is.height + ls.height + 10;
    button->setPreferredSize({width, height});
    sprite->setPosition(width / 2, height - is.height / 2);
    label->setPosition(width / 2, ls.height / 2);
    button->addChild(sprite);
    button->addChild(label);
    return button;
}
