// A node that draws its children only inside a rectangle of its own space (the screen-aligned
// bounds of that rectangle when the node is turned).
#pragma once

#include "platform/scene/Node.h"

namespace plat {

class ClippingRectangleNode : public Node {
public:
    static RefPtr<ClippingRectangleNode> create();
    static RefPtr<ClippingRectangleNode> create(Rect clippingRegion);

    void setClippingRegion(Rect r) { region_ = r; }
    Rect getClippingRegion() const { return region_; }
    void setClippingEnabled(bool on) { enabled_ = on; }
    bool isClippingEnabled() const { return enabled_; }

    void visit(Renderer& renderer, const Affine& parentTransform, const Tint& inherited) override;
    // Outside the drawn clip (the screen-aligned bounds of the region) while clipping is on.
    bool clipsOut(Vec2 worldPoint) const override;

protected:
    ClippingRectangleNode() = default;
    Rect region_;
    bool enabled_ = true;
};

// Whether a world point lies inside every clip above a node (clipping rectangles and scroll
// views). The event dispatcher already refuses a touch-began outside them, so the part of a
// row scrolled out of a list cannot be touched; handlers may ask it for later touch phases.
bool isPointInsideAncestorClips(const Node* node, Vec2 worldPoint);

}  // namespace plat
