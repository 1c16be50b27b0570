/*
 * Builds layers the size of the visible area and draws coloured ones as a single quad. The shorter
 * LayerColor initialisers funnel into the one taking colour and size, which runs Layer::init
 * first, then stores the colour as node colour plus opacity. Drawing later uses the tint handed
 * down the tree, not the stored colour.
 */
#include "platform/scene/Layer.h"

#include "platform/scene/Director.h"
#include "platform/video/Renderer.h"

namespace plat {

// Position places the bottom-left corner, while scale and rotation still turn around the centre.
Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

RefPtr<Layer> Layer::create() {
    RefPtr<Layer> l(new Layer());
    return l->init() ? l : nullptr;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

RefPtr<LayerColor> LayerColor::create() {
    RefPtr<LayerColor> l(new LayerColor());
    return l->init() ? l : nullptr;
}

RefPtr<LayerColor> LayerColor::create(ColorRGBA color) {
    RefPtr<LayerColor> l(new LayerColor());
    return l->initWithColor(color) ? l : nullptr;
}

RefPtr<LayerColor> LayerColor::create(ColorRGBA color, float width, float height) {
    RefPtr<LayerColor> l(new LayerColor());
    return l->initWithColor(color, width, height) ? l : nullptr;
}

// A layer made without a colour has opacity 0, so draw skips it until an opacity is set.
bool LayerColor::init() { return initWithColor(ColorRGBA{0, 0, 0, 0}); }

bool LayerColor::initWithColor(ColorRGBA color) {
    Size s = Director::getInstance()->getVisibleSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(ColorRGBA color, float width, float height) {
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    // Must follow Layer::init, which has just set the visible size and would overwrite this one.
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const Affine& world, const Tint& displayed) {
    if (displayed.opacity == 0) return;
    Size s = getContentSize();
    TexturedQuad q;
    q.corners[0] = world.apply({0, 0});
    q.corners[1] = world.apply({s.width, 0});
    q.corners[2] = world.apply({s.width, s.height});
    q.corners[3] = world.apply({0, s.height});
    q.color = {displayed.color.r, displayed.color.g, displayed.color.b, displayed.opacity};
    renderer.drawQuad(q);
}

}  // namespace plat
