// A text label in a system font (FontLibrary.h): size in points, text colour, optional
// outline, optional wrapping width and alignment. Its content size is measured from the real
// font as soon as the text or a setting changes, also without a display; the picture is drawn
// when the label is first drawn after a change. Anchored in its middle by default.
//
// A text its font cannot draw whole (Chinese characters asked of a Latin font) is measured and
// drawn in FontLibrary::kFallbackName when that font can draw it.
//
// Size: the width is the dimensions' width when set, else the widest line; the height is the
// dimensions' height when set, else the lines' height. An empty text is 0 × 0. An outline of
// w points adds w on every side.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Node.h"
#include "platform/video/Texture.h"

namespace plat {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                              Size dimensions = {}, TextHAlignment h = TextHAlignment::LEFT,
                                              TextVAlignment v = TextVAlignment::TOP);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return font_; }
    // The font the text is measured and drawn in: the system font name, or the fallback.
    const std::string& getDrawnFontName() const { return drawnFont_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    void setTextColor(ColorRGBA color);
    ColorRGBA getTextColor() const { return textColor_; }
    // Outline width in points.
    void enableOutline(ColorRGBA color, int width);
    void disableEffect();

    // A width > 0 wraps the text at that width; a height > 0 fixes the height.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }

    // The lines after wrapping, and the height of one line in points.
    const std::vector<std::string>& getLines() const { return lines_; }
    float getLineHeight() const { return lineHeight_; }
    // The picture (drawn now if it is out of date); null for an empty text.
    const std::shared_ptr<Texture>& getTexture();

    void draw(Renderer& renderer, const Affine& world, const Tint& displayed) override;

protected:
    Label();
    void relayout();
    void render();

    std::string text_, font_;
    std::string drawnFont_;  // font_, or FontLibrary::kFallbackName for a text font_ cannot draw
    float fontSize_ = 12;
    ColorRGBA textColor_{255, 255, 255, 255};
    ColorRGBA outlineColor_{0, 0, 0, 0};
    int outline_ = 0;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;

    float scale_ = 1;  // pixels a point of the picture
    std::vector<std::string> lines_;
    std::vector<int> lineWidths_;  // pixels
    int linePixels_ = 0;
    float lineHeight_ = 0;
    std::shared_ptr<Texture> texture_;
    bool dirty_ = true;
};

}  // namespace plat
