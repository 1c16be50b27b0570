/*
 * Lays out and paints a piece of text as a node. Setters that can change the measurements go
 * through relayout(), which picks the font, wraps the text and sets the content size at once;
 * colour and alignment only mark the picture stale. The picture is painted later by render(), when
 * draw() or getTexture() finds dirty_ set. Both halves share scale_, drawnFont_, lines_ and
 * lineWidths_, so the painted picture matches the size measured before it.
 */
#include "platform/ui/Label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/ContentScale.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Sprite.h"

namespace plat {

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                          Size dimensions, TextHAlignment h, TextVAlignment v) {
    RefPtr<Label> l(new Label());
    l->text_ = text;
    l->font_ = font;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = h;
    l->vAlign_ = v;
    l->relayout();
    return l;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setSystemFontName(const std::string& font) {
    font_ = font;
    relayout();
}

void Label::setSystemFontSize(float size) {
    fontSize_ = size;
    relayout();
}

// Colour does not affect the measurements, so the lines and content size are kept and only the
// picture is repainted.
void Label::setTextColor(ColorRGBA color) {
    textColor_ = color;
    dirty_ = true;
}

void Label::enableOutline(ColorRGBA color, int width) {
    outlineColor_ = color;
    outline_ = std::max(0, width);
    relayout();
}

void Label::disableEffect() {
    outline_ = 0;
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = {std::max(0.0f, width), std::max(0.0f, height)};
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    dirty_ = true;
}

// Every value render() needs is refreshed here, including the content scale, so a changed scale
// reaches the label at its next relayout. The lines are cleared before the early return below, and
// their absence is what tells render() to drop the picture.
void Label::relayout() {
    dirty_ = true;
    scale_ = uiContentScale();
    lines_.clear();
    lineWidths_.clear();
    const int px = static_cast<int>(std::lround(fontSize_ * scale_));
    TTF_Font* f = FontLibrary::getInstance()->font(font_, px);
    drawnFont_ = font_;
    if (f && !text_.empty() && !text::drawsAll(f, text_)) {
        TTF_Font* fallback = FontLibrary::getInstance()->font(FontLibrary::kFallbackName, px);
        if (text::drawsAll(fallback, text_)) {
            drawnFont_ = FontLibrary::kFallbackName;
            f = fallback;
        }
    }
    const int outlinePx = static_cast<int>(std::lround(outline_ * scale_));
    linePixels_ = f ? TTF_FontLineSkip(f) : 0;
    lineHeight_ = linePixels_ / scale_;
    if (text_.empty() || !f) {
        setContentSize({dimensions_.width, dimensions_.height});
        return;
    }
    // The outline takes its width from both sides of the wrapping width: 100 points at scale 2
    // with a 1-point outline leave 200 - 4 = 196 pixels. 0 means no wrapping, so a set width eaten
    // up by its outline is raised to 1.
    int wrapPx = dimensions_.width > 0 ? static_cast<int>(std::floor(dimensions_.width * scale_)) - 2 * outlinePx : 0;
    if (dimensions_.width > 0 && wrapPx < 1) wrapPx = 1;
    lines_ = text::wrap(f, text_, wrapPx);
    int widest = 0;
    for (const auto& line : lines_) {
        lineWidths_.push_back(text::measure(f, line));
        widest = std::max(widest, lineWidths_.back());
    }
    float w = dimensions_.width > 0 ? dimensions_.width : (widest + 2 * outlinePx) / scale_;
    float h = dimensions_.height > 0 ? dimensions_.height
                                     : (static_cast<int>(lines_.size()) * linePixels_ + 2 * outlinePx) / scale_;
    setContentSize({w, h});
}

void Label::render() {
    dirty_ = false;
    Size size = getContentSize();
    // Rounded up so that a fraction of a pixel still gets a column or row: 50.3 points at scale 2
    // need 101 pixels.
    int pw = static_cast<int>(std::ceil(size.width * scale_)), ph = static_cast<int>(std::ceil(size.height * scale_));
    if (lines_.empty() || pw <= 0 || ph <= 0) {
        texture_.reset();
        return;
    }
    int px = static_cast<int>(std::lround(fontSize_ * scale_));
    const int outlinePx = static_cast<int>(std::lround(outline_ * scale_));
    TTF_Font* fill = FontLibrary::getInstance()->font(drawnFont_, px);
    TTF_Font* stroke = outlinePx > 0 ? FontLibrary::getInstance()->font(drawnFont_, px, outlinePx) : nullptr;
    Image img(pw, ph);
    int textH = static_cast<int>(lines_.size()) * linePixels_ + 2 * outlinePx;
    // Text taller than a fixed height gives a negative top when centred or bottom-aligned: 60
    // pixels of text centred in 40 start at -10.
    int top = vAlign_ == TextVAlignment::TOP ? 0 : vAlign_ == TextVAlignment::CENTER ? (ph - textH) / 2 : ph - textH;
    for (size_t i = 0; i < lines_.size(); ++i) {
        int lw = lineWidths_[i] + 2 * outlinePx;
        int x = hAlign_ == TextHAlignment::LEFT ? 0 : hAlign_ == TextHAlignment::CENTER ? (pw - lw) / 2 : pw - lw;
        int y = top + static_cast<int>(i) * linePixels_;
        // The stroke goes down first so the fill covers its inside. The fill is shifted by the
        // outline width because the stroke's picture reaches that much further on every side.
        if (stroke) text::drawLine(stroke, lines_[i], outlineColor_, img, x, y);
        text::drawLine(fill, lines_[i], textColor_, img, x + outlinePx, y + outlinePx);
    }
    texture_ = Texture::create(std::move(img), scale_);
}

const std::shared_ptr<Texture>& Label::getTexture() {
    if (dirty_) render();
    return texture_;
}

void Label::draw(Renderer& renderer, const Affine& world, const Tint& displayed) {
    // A fully transparent label returns before painting, so a stale picture waits until it is
    // visible.
    if (displayed.opacity == 0) return;
    if (dirty_) render();
    if (!texture_) return;
    Size sz = getContentSize();
    drawTextureRect(renderer, world, texture_.get(), Rect(0, 0, texture_->pixelsWide(), texture_->pixelsHigh()),
                    Rect(0, 0, sz.width, sz.height), displayed);
}

}  // namespace plat
