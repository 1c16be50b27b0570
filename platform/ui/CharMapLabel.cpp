/*
 * Draws a string as a row of fixed-width cells cut from one texture frame. create settles the cell
 * size, first code and frame before it calls setString, which derives the content size from them.
 * draw looks up the cell of each byte anew on every call, so a text change needs no rebuilding.
 */
#include "platform/ui/CharMapLabel.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/ContentScale.h"
#include "platform/ui/Sprite.h"

namespace plat {

CharMapLabel::CharMapLabel() { setAnchorPoint({0.5f, 0.5f}); }

RefPtr<CharMapLabel> CharMapLabel::create(const std::string& text, const std::string& image, int itemWidth,
                                      int itemHeight, char startChar) {
    RefPtr<CharMapLabel> l(new CharMapLabel());
    // A negative size would wrap to a huge width when setString multiplies it by the unsigned text
    // length, so it becomes 0.
    l->itemW_ = std::max(0, itemWidth);
    l->itemH_ = std::max(0, itemHeight);
    l->start_ = startChar;
    if (SpriteFrame* f = FrameCache::getInstance()->getSpriteFrameByName(image)) {
        l->frame_ = f;
    } else if (auto tex = TextureCache::getInstance()->addImage(image, uiContentScale())) {
        l->frame_ = SpriteFrame::create(tex, Rect(0, 0, tex->pixelsWide(), tex->pixelsHigh()));
    } else {
        std::fprintf(stderr, "char-map label: \"%s\" cannot be found\n", image.c_str());
    }
    l->setString(text);
    return l;
}

void CharMapLabel::setString(const std::string& text) {
    text_ = text;
    setContentSize({static_cast<float>(itemW_ * text_.size()), text_.empty() ? 0.0f : static_cast<float>(itemH_)});
}

void CharMapLabel::draw(Renderer& renderer, const Affine& world, const Tint& displayed) {
    // The zero-width test also guards the division below.
    if (!frame_ || displayed.opacity == 0 || itemW_ == 0) return;
    const Rect fr = frame_->getRectInPixels();
    const float s = frame_->getTexture()->contentScale();
    // Cell sizes are in points and the frame in pixels: a 200-pixel strip of 10-point cells at
    // scale 2 holds 10 glyphs.
    const int glyphs = static_cast<int>(fr.size.width / (itemW_ * s));
    for (size_t i = 0; i < text_.size(); ++i) {
        // Both codes are taken as unsigned, so bytes from 0x80 up count as high codes, not
        // negative ones. With start '0', '7' gives cell 7.
        int g = static_cast<unsigned char>(text_[i]) - static_cast<unsigned char>(start_);
        if (g < 0 || g >= glyphs) continue;
        Rect src(fr.minX() + g * itemW_ * s, fr.minY(), itemW_ * s, itemH_ * s);
        drawTextureRect(renderer, world, frame_->getTexture().get(), src,
                        Rect(static_cast<float>(i * itemW_), 0, static_cast<float>(itemW_), static_cast<float>(itemH_)),
                        displayed);
    }
}

}  // namespace plat
