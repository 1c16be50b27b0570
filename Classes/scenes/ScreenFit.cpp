/*
 * Keeps the running scene matched to the window. A size event leads to fitScene, which lets a
 * ShapeAwareScene place its own nodes and moves the children of other scenes by their horizontal
 * place. Backgrounds are rescaled in both cases, and full-width layers are widened with their
 * contents moved along.
 */
#include "Classes/scenes/ScreenFit.h"

#include <cmath>
#include <vector>

#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/EventListener.h"
#include "platform/scene/Layer.h"
#include "platform/ui/ClippingRectangleNode.h"
#include "platform/ui/Sprite.h"

using namespace plat;

namespace screen_fit {

bool isWide(Size screen) { return screen.width > screen.height; }

void followWindowShape() {
    Director* director = Director::getInstance();
    director->getEventDispatcher()->addCustomEventListener(kVisibleSizeChangedEvent, [](CustomEvent*) {
        Scene* scene = Director::getInstance()->getRunningScene();
        // The scene still has its former size here, which is how fitScene learns the old width.
        if (scene) fitScene(scene, scene->getContentSize().width);
    });
    director->setFollowOutputShape(true);
}

void fitScene(Scene* scene, float oldWidth) {
    if (!scene) return;
    const Size now = Director::getInstance()->getVisibleSize();
    // Holds the scene alive until the fitting is done.
    RefPtr<Scene> keep(scene);
    // The size must be set before placeForScreen, which may read it from the scene, as ReviewScene
    // does.
    scene->setContentSize(now);
    if (auto* aware = dynamic_cast<ShapeAwareScene*>(scene)) {
        // Its own nodes are placed by the scene; its background and what was added over it
        // (popups, toasts) follow as on any screen.
        aware->placeForScreen();
        // Collected first, so that the child list isn't being walked while its nodes are changed.
        std::vector<Node*> others;
        for (const auto& child : scene->getChildren())
            if (child->getName() == kBackgroundName || dynamic_cast<Layer*>(child.get())) others.push_back(child.get());
        for (Node* node : others) {
            if (node->getName() == kBackgroundName) {
                fitBackground(node, now);
                continue;
            }
            node->setContentSize({now.width, node->getContentSize().height});
            moveWithWidth(node, oldWidth, now.width);
        }
        return;
    }
    moveWithWidth(scene, oldWidth, now.width);
}

void moveWithWidth(Node* parent, float oldWidth, float newWidth) {
    if (!parent || oldWidth == newWidth) return;
    const float dx = newWidth - oldWidth;
    const float column = Director::getInstance()->getDesignResolutionSize().width;
    // The edges of the design column, centred in the old width. With a column of 640, going from
    // 1000 to 1200 gives edges at 180 and 820: a child centred at 100 stays, one at 500 moves by
    // 100 and one at 900 by 200.
    const float left = oldWidth / 2 - column / 2, right = oldWidth / 2 + column / 2;
    const Size screen(newWidth, parent->getContentSize().height);
    std::vector<Node*> children;
    for (const auto& child : parent->getChildren()) children.push_back(child.get());
    for (Node* child : children) {
        if (child->getName() == kBackgroundName) {
            fitBackground(child, screen);
            continue;
        }
        const Rect box = child->getBoundingBox();
        // A layer over the whole screen (a popup's dimming, a toast) covers the new width; what
        // it holds moves as the screen's own nodes do.
        if (dynamic_cast<Layer*>(child) && box.minX() <= 0.5f && box.maxX() >= oldWidth - 0.5f) {
            child->setContentSize({newWidth, child->getContentSize().height});
            moveWithWidth(child, oldWidth, newWidth);
            continue;
        }
        const float centre = box.minX() + box.size.width / 2;
        float shift = dx / 2;  // the middle column, and what spans the whole width
        if (box.size.width < oldWidth - 0.5f) {
            if (centre < left) shift = 0;
            else if (centre > right) shift = dx;
        }
        child->setPositionX(child->getPositionX() + shift);
    }
}

void fitBackground(Node* background, Size screen) {
    if (!background) return;
    if (auto* clip = dynamic_cast<ClippingRectangleNode*>(background)) {
        clip->setClippingRegion(Rect(0, 0, screen.width, screen.height));
        // The clipping node only gets a new region; the picture inside it is scaled by the
        // recursive call.
        for (const auto& child : clip->getChildren()) fitBackground(child.get(), screen);
        return;
    }
    const Size picture = background->getContentSize();
    // Written as a negated comparison, so that a NaN size is turned away together with zero before
    // the division.
    if (!(picture.width > 0) || !(picture.height > 0)) return;
    float scale = screen.height / picture.height;
    if (picture.width * scale < screen.width) scale = screen.width / picture.width;
    background->setScale(scale);
    background->setPositionX(screen.width / 2);
}

}  // namespace screen_fit
