/*
 * Adds a horizontal window line to a panel, stretching its height by the ratio of window pixels to
 * frame width: 1440 over 720 gives a scale of 2.
 */
#include "Classes/popups/PanelDivider.h"

#include "Classes/popups/PopupLayer.h"
#include "platform/scene/Director.h"
#include "platform/ui/Sprite.h"

using namespace plat;

void addPanelDivider(Node* panel, float y) {
    auto line = Sprite::createWithFrameName("window-line.png");
    const auto* director = Director::getInstance();
    const float frameWidth = director->getFrameSize().width;
    // A frame width of zero leaves the picture unscaled, which avoids a division by zero.
    if (frameWidth > 0) line->setScaleY(director->getWinSizeInPixels().width / frameWidth);
    line->setPosition(PopupLayer::kPanelWidth / 2, y);
    panel->addChild(line);
}
