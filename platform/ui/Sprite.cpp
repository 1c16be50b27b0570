/*
 * Turns a texture, a source rectangle in pixels and a node's transform into one quad for the
 * renderer. A sprite's setters keep the texture, the rectangle and the content size in points in
 * step, and draw() reads the three as they stand. Setting a frame also keeps the frame, so that an
 * animation can read it back; setting a plain texture forgets it.
 */
#include "platform/ui/Sprite.h"

#include <cstdio>

#include "platform/ui/ContentScale.h"
#include "platform/video/Renderer.h"

namespace plat {

// Each corner goes through the world transform on its own, so a rotated node gives a turned quad
// and not its bounding box. The order runs from (minX, minY) along the minY side and back along
// the maxY side; a change of order here must match drawFilledRect.
void drawTextureRect(Renderer& renderer, const Affine& world, const Texture* texture, Rect src, Rect local,
                     const Tint& tint) {
    TexturedQuad q;
    q.texture = texture;
    q.source = src;
    q.corners[0] = world.apply({local.minX(), local.minY()});
    q.corners[1] = world.apply({local.maxX(), local.minY()});
    q.corners[2] = world.apply({local.maxX(), local.maxY()});
    q.corners[3] = world.apply({local.minX(), local.maxY()});
    q.color = {tint.color.r, tint.color.g, tint.color.b, tint.opacity};
    renderer.drawQuad(q);
}

void drawFilledRect(Renderer& renderer, const Affine& world, Rect local, ColorRGBA c, const Tint& tint) {
    TexturedQuad q;
    q.corners[0] = world.apply({local.minX(), local.minY()});
    q.corners[1] = world.apply({local.maxX(), local.minY()});
    q.corners[2] = world.apply({local.maxX(), local.maxY()});
    q.corners[3] = world.apply({local.minX(), local.maxY()});
    // Each channel is a product scaled back by 255 in integers: 255 leaves the other factor
    // unchanged, and 128 with 128 gives 16384 / 255 = 64.
    q.color = {static_cast<uint8_t>(c.r * tint.color.r / 255), static_cast<uint8_t>(c.g * tint.color.g / 255),
               static_cast<uint8_t>(c.b * tint.color.b / 255), static_cast<uint8_t>(c.a * tint.opacity / 255)};
    renderer.drawQuad(q);
}

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

RefPtr<Sprite> Sprite::create() { return RefPtr<Sprite>(new Sprite()); }

RefPtr<Sprite> Sprite::create(const std::string& imageFile) {
    RefPtr<Sprite> s(new Sprite());
    auto tex = TextureCache::getInstance()->addImage(imageFile, uiContentScale());
    if (tex) s->setTexture(tex);
    return s;
}

RefPtr<Sprite> Sprite::createWithFrameName(const std::string& frameName) {
    RefPtr<Sprite> s(new Sprite());
    s->setSpriteFrame(frameName);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    RefPtr<Sprite> s(new Sprite());
    s->setSpriteFrame(frame);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
    RefPtr<Sprite> s(new Sprite());
    s->setTexture(std::move(texture));
    return s;
}

// Null clears only frame_: the texture, rectangle and size stay, so the sprite goes on drawing
// what it showed.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    if (!frame) return;
    texture_ = frame->getTexture();
    rect_ = frame->getRectInPixels();
    setContentSize(frame->getOriginalSize());
}

// An unknown name returns before anything changes, so a sprite that already shows a frame keeps
// it.
void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* f = FrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!f) {
        std::fprintf(stderr, "sprite: frame \"%s\" cannot be found\n", frameName.c_str());
        return;
    }
    setSpriteFrame(f);
}

void Sprite::setAnimationFrame(Ref* frame) {
    if (auto* f = dynamic_cast<SpriteFrame*>(frame)) setSpriteFrame(f);
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    frame_ = nullptr;
    texture_ = std::move(texture);
    if (!texture_) return;
    rect_ = Rect(0, 0, texture_->pixelsWide(), texture_->pixelsHigh());
    setContentSize(texture_->contentSize());
}

void Sprite::setTextureRect(Rect r) {
    rect_ = r;
    // With a content scale of 2, a rectangle of 100 x 50 pixels gives a size of 50 x 25 points.
    // Without a texture, pixels count as points.
    float s = texture_ ? texture_->contentScale() : 1.0f;
    setContentSize({r.size.width / s, r.size.height / s});
}

void Sprite::draw(Renderer& renderer, const Affine& world, const Tint& displayed) {
    if (!texture_ || displayed.opacity == 0) return;
    Size sz = getContentSize();
    // Works on a copy, so rect_ stays unflipped. A source at x 10 and 30 wide, flipped, starts at
    // x 40 with width -30.
    Rect src = rect_;
    // A flip mirrors the source rectangle.
    if (flipX_) src = Rect(src.maxX(), src.minY(), -src.size.width, src.size.height);
    if (flipY_) src = Rect(src.minX(), src.maxY(), src.size.width, -src.size.height);
    drawTextureRect(renderer, world, texture_.get(), src, Rect(0, 0, sz.width, sz.height), displayed);
}

}  // namespace plat
