// ShapeNode: flat filled shapes drawn as the renderer's untextured quads, in the node's own
// coordinates: rectangles, thick segments and triangles. Used for the review's arrow, graph and
// progress bar, which have no pictures of their own. The shapes draw in the order added, tinted
// by the node's opacity; clear() removes them.
#pragma once

#include <vector>

#include "platform/scene/Node.h"

class ShapeNode : public plat::Node {
public:
    static plat::RefPtr<ShapeNode> create();

    void clear() { quads_.clear(); }
    void addRect(plat::Vec2 origin, plat::Size size, plat::ColorRGBA color);
    // A segment from a to b, `width` thick, with square ends.
    void addSegment(plat::Vec2 a, plat::Vec2 b, float width, plat::ColorRGBA color);
    void addTriangle(plat::Vec2 a, plat::Vec2 b, plat::Vec2 c, plat::ColorRGBA color);
    size_t shapeCount() const { return quads_.size(); }

    void draw(plat::Renderer& renderer, const plat::Affine& world, const plat::Tint& displayed) override;

protected:
    ShapeNode() = default;

private:
    struct Quad {
        plat::Vec2 corners[4];
        plat::ColorRGBA color;
    };
    std::vector<Quad> quads_;
};
