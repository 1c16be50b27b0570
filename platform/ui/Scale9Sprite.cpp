/*
 * Draws a frame at any size by cutting it into a three-by-three grid and stretching the pieces.
 * slices() works out each piece's source and destination from the frame, the insets and the
 * content size, and draw() calls it every time, so changes to any of them show at the next draw
 * without a stale flag.
 */
#include "platform/ui/Scale9Sprite.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/Sprite.h"

namespace plat {

Scale9Sprite::Scale9Sprite() { setAnchorPoint({0.5f, 0.5f}); }

RefPtr<Scale9Sprite> Scale9Sprite::create() { return RefPtr<Scale9Sprite>(new Scale9Sprite()); }

// An unknown name is logged and still gives a sprite, one without a frame, which draws nothing.
RefPtr<Scale9Sprite> Scale9Sprite::createWithFrameName(const std::string& name, Rect capInsets) {
    SpriteFrame* f = FrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) std::fprintf(stderr, "scale-9 sprite: frame \"%s\" cannot be found\n", name.c_str());
    return createWithSpriteFrame(f, capInsets);
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, Rect capInsets) {
    RefPtr<Scale9Sprite> s(new Scale9Sprite());
    s->insets_ = capInsets;
    s->setSpriteFrame(frame);
    return s;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    // Taking a frame resets the content size to the frame's own, so a preferred size has to be set
    // afterwards. A null frame leaves the size as it was.
    if (frame) setContentSize(frame->getOriginalSize());
}

std::vector<Scale9Sprite::Slice> Scale9Sprite::slices() const {
    std::vector<Slice> out;
    if (!frame_) return out;
    const Size orig = frame_->getOriginalSize();
    const Size size = getContentSize();
    Rect in = insets_;
    if (in.size.width <= 0 && in.size.height <= 0 && in.origin.x == 0 && in.origin.y == 0)
        in = Rect(orig.width / 3, orig.height / 3, orig.width / 3, orig.height / 3);
    // Caps in points, clamped to the frame.
    float left = std::clamp(in.minX(), 0.0f, orig.width);
    float top = std::clamp(in.minY(), 0.0f, orig.height);
    // Limited to what the left cap leaves, so the two never overlap: in a frame 30 wide, insets
    // with x 20 and width 20 give a left cap of 20 and a right cap of 0.
    float right = std::clamp(orig.width - in.maxX(), 0.0f, orig.width - left);
    float bottom = std::clamp(orig.height - in.maxY(), 0.0f, orig.height - top);
    // Source edges, left to right and top to bottom.
    const float sx[4] = {0, left, orig.width - right, orig.width};
    const float sy[4] = {0, top, orig.height - bottom, orig.height};
    // Destination caps, shrunk when the size cannot hold them.
    float dl = left, dr = right, dt = top, db = bottom;
    if (left + right > size.width && left + right > 0) {
        // Two caps of 10 in a width of 15 give k = 0.75, so each becomes 7.5 and the middle column
        // has no width left.
        float k = size.width / (left + right);
        dl *= k;
        dr *= k;
    }
    if (top + bottom > size.height && top + bottom > 0) {
        float k = size.height / (top + bottom);
        dt *= k;
        db *= k;
    }
    const float dx[4] = {0, dl, size.width - dr, size.width};
    // Destination rows bottom-up: row 0 is the bottom cap (source rows from sy[2] to sy[3]).
    const float dy[4] = {0, db, size.height - dt, size.height};
    const float scale = frame_->getTexture()->contentScale();
    const Rect fr = frame_->getRectInPixels();
    for (int row = 0; row < 3; ++row) {
        // Source rows count down from the top while destination rows count up from the bottom, so
        // the row index is mirrored.
        int srow = 2 - row;
        for (int col = 0; col < 3; ++col) {
            Rect local(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            Rect src(fr.minX() + sx[col] * scale, fr.minY() + sy[srow] * scale, (sx[col + 1] - sx[col]) * scale,
                     (sy[srow + 1] - sy[srow]) * scale);
            // Drops pieces with no area on either side, such as the middle column once the caps
            // have shrunk or a cap whose inset is 0.
            if (local.size.width <= 0 || local.size.height <= 0 || src.size.width <= 0 || src.size.height <= 0)
                continue;
            out.push_back({src, local});
        }
    }
    return out;
}

void Scale9Sprite::draw(Renderer& renderer, const Affine& world, const Tint& displayed) {
    if (!frame_ || displayed.opacity == 0) return;
    for (const Slice& s : slices()) drawTextureRect(renderer, world, frame_->getTexture().get(), s.source, s.local, displayed);
}

}  // namespace plat
