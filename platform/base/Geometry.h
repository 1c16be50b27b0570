// Plain geometry and colour values shared by the node tree, the renderers and the widgets.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plat {

// Equality compares the floats exactly, with no tolerance, so positions reached through different
// arithmetic can differ by a rounding error and compare unequal.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// Origin at the bottom left, y grows upwards (design space).
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float midY() const { return origin.y + size.height / 2; }
    // All four edges count as inside, so two rectangles that touch both contain a point on their
    // shared edge, and a zero-sized one still contains its origin. Sizes are not normalised: with
    // a negative width maxX is below minX and no point matches.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct ColorRGB {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const ColorRGB&) const = default;
};

struct ColorRGBA {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const ColorRGBA&) const = default;
};

// Affine transform of the plane: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    // The defaults form the identity, which leaves each point where it is.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this ∘ o: first o, then this.
    constexpr Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a zero scale, has no inverse; the identity
        // is returned and the caller gets no other sign of it.
        if (det == 0) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The translation is undone through the inverted linear part. For a scale of 2 with tx =
        // 6, ia is 0.5 and the new tx is -3, so 8 goes back to 1.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // The smallest axis-aligned rectangle holding r after this transform.
    Rect applyToRect(Rect r) const {
        // All four corners are needed because a rotation or mirroring can make any of them the
        // extreme one. A quarter turn (a = 0, b = 1, c = -1, d = 0) of Rect(0, 0, 4, 2) gives
        // Rect(-2, 0, 2, 4).
        Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.maxX(), r.maxY()}),
                     apply({r.minX(), r.maxY()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    static constexpr Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
};

}  // namespace plat
