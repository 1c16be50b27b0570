#include "Classes/scenes/ShapeNode.h"

#include <cmath>

#include "platform/video/Renderer.h"

using namespace plat;

RefPtr<ShapeNode> ShapeNode::create() {
    RefPtr<ShapeNode> node(new ShapeNode());
    return node->init() ? node : nullptr;
}

void ShapeNode::addRect(Vec2 o, Size s, ColorRGBA color) {
    quads_.push_back({{o, {o.x + s.width, o.y}, {o.x + s.width, o.y + s.height}, {o.x, o.y + s.height}}, color});
}

void ShapeNode::addSegment(Vec2 a, Vec2 b, float width, ColorRGBA color) {
    const Vec2 d = b - a;
    const float len = d.length();
    if (len < 1e-3f) return;
    const Vec2 n{-d.y / len * width / 2, d.x / len * width / 2};
    quads_.push_back({{a - n, b - n, b + n, a + n}, color});
}

void ShapeNode::addTriangle(Vec2 a, Vec2 b, Vec2 c, ColorRGBA color) {
    // The renderer draws a quad as two triangles from its first corner, the last two corners the
    // same giving one triangle; but it fills a quad whose first two edges meet at a right angle
    // as a rectangle, so such a corner is not put first.
    const Vec2 e1 = b - a, e2 = c - a;
    if (std::fabs(e1.x * e2.x + e1.y * e2.y) <= 1e-3f * e1.length() * e2.length())
        quads_.push_back({{b, c, a, a}, color});
    else
        quads_.push_back({{a, b, c, c}, color});
}

void ShapeNode::draw(Renderer& renderer, const Affine& world, const Tint& displayed) {
    if (displayed.opacity == 0) return;
    for (const Quad& q : quads_) {
        TexturedQuad t;
        for (int i = 0; i < 4; ++i) t.corners[i] = world.apply(q.corners[i]);
        t.color = {static_cast<uint8_t>(q.color.r * displayed.color.r / 255),
                   static_cast<uint8_t>(q.color.g * displayed.color.g / 255),
                   static_cast<uint8_t>(q.color.b * displayed.color.b / 255),
                   static_cast<uint8_t>(q.color.a * displayed.opacity / 255)};
        renderer.drawQuad(t);
    }
}
