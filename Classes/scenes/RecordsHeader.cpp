/*
 * Puts the two pieces the records screens share onto a scene: a background that covers it whole,
 * and a back button whose tap and back key run the same handler.
 */
#include "Classes/scenes/RecordsHeader.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/popups/SpriteButton.h"
#include "Classes/scenes/BackKey.h"
#include "Classes/scenes/ScreenFit.h"
#include "platform/ui/Sprite.h"

using namespace plat;

void addCenteredBackground(Scene* scene) {
    RefPtr<Sprite> bg = Sprite::createWithFrameName("game-bg.png");
    if (!bg) return;
    const Size size = scene->getContentSize();
    Size b = bg->getContentSize();
    float s = b.height > 0 ? size.height / b.height : 1;
    // When the height fit leaves the sides bare, this works out to size.width / b.width, so the
    // picture covers the width and overflows in height.
    if (b.width * s < size.width && b.width > 0) s *= size.width / (b.width * s);
    bg->setScale(s);
    bg->setPosition(size.width / 2, size.height / 2);
    bg->setName(screen_fit::kBackgroundName);
    scene->addChild(bg, -1);
}

float addBackButton(Scene* scene, float inset, Control::Handler onTap) {
    const float top = scene->getContentSize().height - CommonUtils::designMarginTop();
    RefPtr<ControlButton> back = createSpriteButton("home-back.png");
    ControlButton* control = back.get();
    // Registered before the null check below, so the back key works even without a picture. The
    // lambda copies onTap, which must happen before the std::move further down empties it.
    back_key::listen(scene, [scene, control, onTap] {
        // As a tap would: nothing while the button cannot be tapped.
        if (control && (!control->isEnabled() || !control->isVisibleInTree())) return;
        onTap(control ? static_cast<Ref*>(control) : static_cast<Ref*>(scene), ControlEvent::TOUCH_UP_INSIDE);
    });
    if (!back) return top - inset;
    const Size button = back->getContentSize();
    const float iconW = button.width / 1.5f, iconH = button.height / 1.5f;
    back->setPosition(inset + iconW / 2, top - inset - iconH / 2);
    back->setName("backBtn");
    back->addHandler(scene, std::move(onTap), ControlEvent::TOUCH_UP_INSIDE);
    scene->addChild(back, 1);
    return back->getPositionY();
}
