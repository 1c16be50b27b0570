/*
 * Builds a button from one sprite frame, sized as the picture times factor; null when either part
 * is missing.
 */
#include "Classes/popups/SpriteButton.h"

#include "platform/ui/Sprite.h"

plat::RefPtr<plat::ControlButton> createSpriteButton(const std::string& frameName, float factor) {
    auto sprite = plat::Sprite::createWithFrameName(frameName);
    auto button = plat::ControlButton::create();
    if (!sprite || !button) return nullptr;
    const plat::Size s = sprite->getContentSize();
    button->setPreferredSize({s.width * factor, s.height * factor});
    // A 60 by 40 picture at factor 1.5 sits at 45, 30 in a 90 by 60 button.
    sprite->setPosition(s.width * factor / 2, s.height * factor / 2);
    button->addChild(sprite);
    return button;
}
