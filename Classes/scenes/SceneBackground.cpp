/*
 * Builds the background as a picture that covers the whole screen inside a clipping node, named so
 * that fitBackground can be applied to it later.
 */
#include "Classes/scenes/SceneBackground.h"

#include "Classes/scenes/ScreenFit.h"

#include <algorithm>

#include "platform/ui/ClippingRectangleNode.h"
#include "platform/ui/Sprite.h"

using namespace plat;

RefPtr<Node> createSceneBackground(Size screen) {
    auto clip = ClippingRectangleNode::create(Rect(0, 0, screen.width, screen.height));
    auto bg = Sprite::createWithFrameName("game-bg.png");
    const Size picture = bg->getContentSize();
    if (picture.width > 0 && picture.height > 0) {
        float scale = screen.height / picture.height;
        // Covers rather than fits: a 640 by 1136 picture on a 1600 by 900 screen needs 2.5, not
        // 0.79, and the excess height is clipped.
        if (picture.width * scale < screen.width) scale = screen.width / picture.width;
        bg->setScale(scale);
    }
    bg->setAnchorPoint({0.5f, 1});
    bg->setPosition(screen.width / 2, screen.height);
    clip->addChild(bg);
    clip->setName(screen_fit::kBackgroundName);
    return clip;
}
