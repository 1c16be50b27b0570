#include "platform/ui/ClippingRectangleNode.h"

#include <algorithm>

#include "platform/video/Renderer.h"

namespace plat {

Rect transformedBounds(const Affine& t, Rect r) {
    Vec2 p[4] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}), t.apply({r.maxX(), r.maxY()}),
                 t.apply({r.minX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool isPointInsideAncestorClips(const Node* node, Vec2 worldPoint) {
    return !node || node->isInsideAncestorClips(worldPoint);
}

bool ClippingRectangleNode::clipsOut(Vec2 worldPoint) const {
    return enabled_ && !transformedBounds(getNodeToWorldTransform(), region_).containsPoint(worldPoint);
}

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create() {
    return RefPtr<ClippingRectangleNode>(new ClippingRectangleNode());
}

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create(Rect region) {
    RefPtr<ClippingRectangleNode> n(new ClippingRectangleNode());
    n->region_ = region;
    return n;
}

void ClippingRectangleNode::visit(Renderer& renderer, const Affine& parentTransform, const Tint& inherited) {
    if (!isVisible()) return;
    if (!enabled_) {
        Node::visit(renderer, parentTransform, inherited);
        return;
    }
    renderer.pushClip(transformedBounds(worldTransform(parentTransform), region_));
    Node::visit(renderer, parentTransform, inherited);
    renderer.popClip();
}

}  // namespace plat
