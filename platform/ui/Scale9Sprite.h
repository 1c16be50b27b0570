// A nine-slice sprite: the frame is cut by its cap insets into corners (drawn unscaled), edges
// (stretched along one axis) and a centre (stretched both ways) so it can take any size.
//
// Cap insets are the centre rectangle in points, measured from the frame's top-left corner
// (x, y, width, height). When the size is smaller than the two caps together, the caps shrink
// in proportion and the centre vanishes. Zero insets take the middle third of each side.
#pragma once

#include <string>

#include "platform/scene/Node.h"
#include "platform/ui/SpriteFrame.h"

namespace plat {

class Scale9Sprite : public Node {
public:
    static RefPtr<Scale9Sprite> create();
    static RefPtr<Scale9Sprite> createWithFrameName(const std::string& frameName, Rect capInsets = {});
    static RefPtr<Scale9Sprite> createWithSpriteFrame(SpriteFrame* frame, Rect capInsets = {});

    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    void setCapInsets(Rect insets) { insets_ = insets; }
    Rect getCapInsets() const { return insets_; }
    // The size it is drawn at: the content size.
    void setPreferredSize(Size size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    Size getOriginalSize() const { return frame_ ? frame_->getOriginalSize() : Size(); }

    struct Slice {
        Rect source;  // texture pixels, top-left origin
        Rect local;   // node points, bottom-left origin
    };
    // The nine pieces for the current size, bottom row first, left to right; empty pieces are
    // left out.
    std::vector<Slice> slices() const;

    void draw(Renderer& renderer, const Affine& world, const Tint& displayed) override;

protected:
    Scale9Sprite();
    RefPtr<SpriteFrame> frame_;
    Rect insets_;
};

}  // namespace plat
