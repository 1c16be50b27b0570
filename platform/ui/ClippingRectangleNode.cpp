/*
 * Clips a subtree to a rectangle by pushing its world-space bounds on the renderer around the
 * normal visit, and answers the matching hit question for points.
 */
#include "platform/ui/ClippingRectangleNode.h"

#include "platform/video/Renderer.h"

namespace plat {

bool isPointInsideAncestorClips(const Node* node, Vec2 worldPoint) {
    return !node || node->isInsideAncestorClips(worldPoint);
}

// Must use the same transformed bounds as visit, so that what is touchable agrees with what is
// drawn.
bool ClippingRectangleNode::clipsOut(Vec2 worldPoint) const {
    return enabled_ && !getNodeToWorldTransform().applyToRect(region_).containsPoint(worldPoint);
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
    renderer.pushClip(worldTransform(parentTransform).applyToRect(region_));
    Node::visit(renderer, parentTransform, inherited);
    // Each push needs its pop, or later siblings would be drawn clipped too.
    renderer.popClip();
}

}  // namespace plat
