// A character-map label: text drawn from a strip of equally sized glyphs in one image (a sprite
// frame or an image file), the first glyph standing for startChar and each next one for the
// next character code. Characters outside the strip take their width but draw nothing.
// Anchored in its middle.
#pragma once

#include <string>

#include "platform/scene/Node.h"
#include "platform/ui/SpriteFrame.h"

namespace plat {

class CharMapLabel : public Node {
public:
    // itemWidth and itemHeight: one glyph in pixels at content scale 1 (points). The image is a
    // sprite frame of that name when one is loaded, else an image file found through the search
    // paths. An image that cannot be found gives a label that draws nothing (and a message).
    static RefPtr<CharMapLabel> create(const std::string& text, const std::string& charMapImage, int itemWidth,
                                     int itemHeight, char startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void draw(Renderer& renderer, const Affine& world, const Tint& displayed) override;

protected:
    CharMapLabel();
    std::string text_;
    RefPtr<SpriteFrame> frame_;
    int itemW_ = 0, itemH_ = 0;
    char start_ = '0';
};

}  // namespace plat
