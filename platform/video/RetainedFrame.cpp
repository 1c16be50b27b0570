#include "platform/video/RetainedFrame.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

// More separate areas than this are redrawn as the one rectangle around them.
constexpr size_t kMaxAreas = 8;
// A change over more than this share of the screen is redrawn whole: one pass is cheaper than
// several clipped ones.
constexpr float kWholeShare = 0.5f;
// Points a texel beyond which a quad is not drawn clipped (see changedAreas).
constexpr float kMaxClippedStretch = 4;

bool isEmpty(const Rect& r) { return !(r.size.width > 0) || !(r.size.height > 0); }

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

Rect unite(const Rect& a, const Rect& b) {
    float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    float x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool touches(const Rect& a, const Rect& b) {
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}

Rect boundsOf(const TexturedQuad& q) {
    float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
    for (const Vec2& c : q.corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// The world rectangle an upright quad covers with opaque pixels: its opaque core (Texture.h)
// mapped from the source onto the corners; empty for turned quads and translucent drawing.
Rect opaquePart(const TexturedQuad& q) {
    const Vec2* c = q.corners;
    const bool upright = c[0].x == c[3].x && c[1].x == c[2].x && c[0].y == c[1].y && c[2].y == c[3].y &&
                         c[1].x > c[0].x && c[3].y > c[0].y;
    if (!upright || q.color.a != 255) return {};
    const Rect whole(c[0].x, c[0].y, c[1].x - c[0].x, c[3].y - c[0].y);
    if (!q.texture) return whole;
    const Rect& s = q.source;
    if (!(s.size.width > 0) || !(s.size.height > 0)) return {};
    const Rect core = q.texture->opaqueCore(s);
    if (isEmpty(core)) return {};
    // Source x grows with world x; source y (from the top) grows as world y falls. Where the
    // core ends inside the source, smooth sampling blends in the translucent texel beyond it:
    // those edges are drawn in by a texel's size more.
    const float kx = whole.size.width / s.size.width, ky = whole.size.height / s.size.height;
    float x0 = whole.minX() + (core.minX() - s.minX()) * kx, x1 = whole.minX() + (core.maxX() - s.minX()) * kx;
    float y0 = whole.minY() + (s.maxY() - core.maxY()) * ky, y1 = whole.minY() + (s.maxY() - core.minY()) * ky;
    if (core.minX() > s.minX()) x0 += kx;
    if (core.maxX() < s.maxX()) x1 -= kx;
    if (core.maxY() < s.maxY()) y0 += ky;
    if (core.minY() > s.minY()) y1 -= ky;
    if (x1 <= x0 || y1 <= y0) return {};
    return intersect(Rect(x0, y0, x1 - x0, y1 - y0), whole);
}

Rect grown(const Rect& r, float by) {
    return Rect(r.minX() - by, r.minY() - by, r.size.width + 2 * by, r.size.height + 2 * by);
}

// r without h: up to four rectangles.
void subtract(const Rect& r, const Rect& h, std::vector<Rect>& out) {
    const Rect common = intersect(r, h);
    if (isEmpty(common)) {
        out.push_back(r);
        return;
    }
    auto keep = [&out](float x0, float y0, float x1, float y1) {
        if (x1 > x0 && y1 > y0) out.emplace_back(x0, y0, x1 - x0, y1 - y0);
    };
    keep(r.minX(), r.minY(), r.maxX(), common.minY());         // below
    keep(r.minX(), common.maxY(), r.maxX(), r.maxY());         // above
    keep(r.minX(), common.minY(), common.minX(), common.maxY());  // left
    keep(common.maxX(), common.minY(), r.maxX(), common.maxY());  // right
}

// The parts of calls[i]'s area not under the opaque part of a quad drawn after it (the hiding
// quad's edge is not trusted to the last two points: rounding, smooth sampling at its border).
// Past a few dozen pieces the whole area is given.
constexpr size_t kMaxPieces = 32;
std::vector<Rect> visibleParts(const std::vector<DrawCall>& calls, size_t i) {
    std::vector<Rect> parts{grown(calls[i].area, 1)}, next;
    for (size_t j = i + 1; j < calls.size() && !parts.empty(); ++j) {
        if (isEmpty(calls[j].hides)) continue;
        const Rect h = grown(calls[j].hides, -2);
        if (isEmpty(h)) continue;
        next.clear();
        for (const Rect& p : parts) subtract(p, h, next);
        parts.swap(next);
        if (parts.size() > kMaxPieces) return {calls[i].area};
    }
    return parts;
}

TexturedQuad quadOver(const Rect& r, ColorRGBA color, const Texture* texture, Rect source) {
    TexturedQuad q;
    q.texture = texture;
    q.source = source;
    q.corners[0] = {r.minX(), r.minY()};
    q.corners[1] = {r.maxX(), r.minY()};
    q.corners[2] = {r.maxX(), r.maxY()};
    q.corners[3] = {r.minX(), r.maxY()};
    q.color = color;
    return q;
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Two rectangles side by side sharing a whole edge (to a hundredth of a point).
bool abut(const Rect& a, const Rect& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) <= 0.01f; };
    const bool sameRows = near(a.minY(), b.minY()) && near(a.maxY(), b.maxY());
    const bool sameColumns = near(a.minX(), b.minX()) && near(a.maxX(), b.maxX());
    return (sameRows && (near(a.maxX(), b.minX()) || near(b.maxX(), a.minX()))) ||
           (sameColumns && (near(a.maxY(), b.minY()) || near(b.maxY(), a.minY())));
}

// How many points a texel of the quad's image spans along the world's x and y (turned quads:
// the larger of the two, both ways).
void stretchOf(const TexturedQuad& q, float& kx, float& ky) {
    const Vec2 ex = q.corners[1] - q.corners[0], ey = q.corners[3] - q.corners[0];
    const float sw = std::fabs(q.source.size.width), sh = std::fabs(q.source.size.height);
    const float along = sw > 0 ? ex.length() / sw : 0, up = sh > 0 ? ey.length() / sh : 0;
    if (ex.y == 0 && ey.x == 0) {
        kx = along;
        ky = up;
    } else if (ex.x == 0 && ey.y == 0) {
        kx = up;
        ky = along;
    } else {
        kx = ky = std::max(along, up);
    }
}

// Collects the areas to redraw: each grown by a point (edges of anti-aliased and rounded
// corners), snapped outwards to whole output pixels, kept within the screen and merged with
// the areas it touches.
class Areas {
public:
    Areas(Rect screen, float scale) : screen_(screen), scale_(scale) {}
    void add(Rect r) {
        if (isEmpty(r)) return;
        const float s = scale_;
        float x0 = std::floor((r.minX() - 1) * s) / s, y0 = std::floor((r.minY() - 1) * s) / s;
        float x1 = std::ceil((r.maxX() + 1) * s) / s, y1 = std::ceil((r.maxY() + 1) * s) / s;
        r = intersect(Rect(x0, y0, x1 - x0, y1 - y0), screen_);
        if (isEmpty(r)) return;
        for (size_t i = 0; i < list_.size();) {
            if (touches(list_[i], r)) {
                r = unite(list_[i], r);
                list_.erase(list_.begin() + static_cast<long>(i));
                i = 0;
            } else {
                ++i;
            }
        }
        list_.push_back(r);
        if (list_.size() > kMaxAreas) {
            Rect all = list_.front();
            for (const Rect& a : list_) all = unite(all, a);
            list_ = {all};
        }
    }
    float area() const {
        float sum = 0;
        for (const Rect& a : list_) sum += a.size.width * a.size.height;
        return sum;
    }
    std::vector<Rect>& list() { return list_; }

private:
    Rect screen_;
    float scale_;
    std::vector<Rect> list_;
};

}  // namespace

bool DrawCall::sameAs(const DrawCall& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case Kind::Quad:
            if (fromTarget || o.fromTarget) return false;
            return quad.texture == o.quad.texture && version == o.version && quad.source == o.quad.source &&
                   std::equal(std::begin(quad.corners), std::end(quad.corners), std::begin(o.quad.corners)) &&
                   quad.color == o.quad.color;
        case Kind::PushClip: return area == o.area;
        case Kind::PopClip:
        case Kind::Cover: return true;
        default: return false;  // what a target holds is not known here
    }
}

// --- FrameRecorder ----------------------------------------------------------------------------

FrameRecorder::FrameRecorder(Renderer& output) : output_(output) {
    design_ = output.getDesignResolutionSize();
    visible_ = output.getVisibleSize();
    designSet_ = true;
    clearColor_ = output.clearColor();
}

void FrameRecorder::drawQuad(const TexturedQuad& quad) {
    DrawCall c;
    c.kind = DrawCall::Kind::Quad;
    c.quad = quad;
    c.version = quad.texture ? quad.texture->version() : 0;
    c.fromTarget = quad.texture && quad.texture->isRenderTarget();
    c.area = boundsOf(quad);
    if (!clips_.empty()) c.area = intersect(c.area, clips_.back());
    c.hides = intersect(opaquePart(quad), c.area);
    // Opaque slices drawn one after the other edge to edge (the rows of a nine-slice panel)
    // hide their union: the seam between them is not a gap.
    if (!isEmpty(c.hides) && !calls_.empty() && calls_.back().kind == DrawCall::Kind::Quad)
        if (const Rect& before = calls_.back().hides; !isEmpty(before) && abut(before, c.hides))
            c.hides = unite(before, c.hides);
    calls_.push_back(c);
    ++quads_;
}

void FrameRecorder::pushClip(const Rect& world) {
    DrawCall c;
    c.kind = DrawCall::Kind::PushClip;
    c.area = world;
    calls_.push_back(c);
    clips_.push_back(clips_.empty() ? world : intersect(clips_.back(), world));
}

void FrameRecorder::popClip() {
    DrawCall c;
    c.kind = DrawCall::Kind::PopClip;
    calls_.push_back(c);
    if (!clips_.empty()) clips_.pop_back();
}

bool FrameRecorder::beginTarget(Texture& target, bool clear, ColorRGBA clearColor) {
    if (!target.isRenderTarget()) return false;
    DrawCall c;
    c.kind = DrawCall::Kind::BeginTarget;
    c.target = &target;
    c.clear = clear;
    c.clearColor = clearColor;
    calls_.push_back(c);
    targets_ = true;
    return true;
}

void FrameRecorder::endTarget() {
    DrawCall c;
    c.kind = DrawCall::Kind::EndTarget;
    calls_.push_back(c);
}

void FrameRecorder::beginCover() {
    DrawCall c;
    c.kind = DrawCall::Kind::Cover;
    calls_.push_back(c);
}

void FrameRecorder::replay(Renderer& to, const std::vector<DrawCall>& calls, const Rect* within) {
    for (const DrawCall& c : calls) {
        switch (c.kind) {
            case DrawCall::Kind::Quad:
                if (!within || touches(c.area, *within)) to.drawQuad(c.quad);
                break;
            case DrawCall::Kind::PushClip: to.pushClip(c.area); break;
            case DrawCall::Kind::PopClip: to.popClip(); break;
            case DrawCall::Kind::BeginTarget: to.beginTarget(*c.target, c.clear, c.clearColor); break;
            case DrawCall::Kind::EndTarget: to.endTarget(); break;
            case DrawCall::Kind::Cover: break;
        }
    }
}

// --- RetainedFrame ----------------------------------------------------------------------------

void RetainedFrame::reset() {
    frame_ = {};
    covered_ = {};
}

namespace {

// Where the covered scene's calls end: the last cover outside any clip, or the end.
size_t coverStart(const std::vector<DrawCall>& calls) {
    size_t at = calls.size();
    int clips = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        switch (calls[i].kind) {
            case DrawCall::Kind::PushClip: ++clips; break;
            case DrawCall::Kind::PopClip: --clips; break;
            case DrawCall::Kind::Cover:
                if (clips == 0) at = i;
                break;
            default: break;
        }
    }
    return at;
}

// Adds to `areas` where calls [wb, we) of `was` differ from calls [nb, ne) of `now` (what a
// call touches less what later calls of its frame, in the range or after it, hide); false when
// the frame must be redrawn whole.
bool markChanges(Areas& areas, const std::vector<DrawCall>& was, size_t wb, size_t we,
                 const std::vector<DrawCall>& now, size_t nb, size_t ne) {
    // A changed clip changes what every later call may touch: the whole frame then.
    auto mark = [&areas](const std::vector<DrawCall>& calls, size_t i) {
        if (calls[i].kind != DrawCall::Kind::Quad) return false;
        for (const Rect& part : visibleParts(calls, i)) areas.add(part);
        return true;
    };
    if (we - wb == ne - nb) {
        for (size_t k = 0; k < ne - nb; ++k)
            if (!was[wb + k].sameAs(now[nb + k]) && !(mark(was, wb + k) && mark(now, nb + k))) return false;
        return true;
    }
    // Calls added or removed: what lies between the common start and the common end.
    size_t head = 0;
    while (wb + head < we && nb + head < ne && was[wb + head].sameAs(now[nb + head])) ++head;
    size_t tail = 0;
    while (tail < we - wb - head && tail < ne - nb - head && was[we - 1 - tail].sameAs(now[ne - 1 - tail])) ++tail;
    for (size_t i = wb + head; i < we - tail; ++i)
        if (!mark(was, i)) return false;
    for (size_t i = nb + head; i < ne - tail; ++i)
        if (!mark(now, i)) return false;
    return true;
}

// The areas where `now` differs from `was`; false when the frame must be redrawn whole. Two
// frames that both cover the scene are compared part by part: the covered scene with the
// covered scene, what covers it with what covers it, so that calls added or removed in one part
// leave the other's unchanged calls out.
bool changedAreas(const std::vector<DrawCall>& was, const std::vector<DrawCall>& now, std::vector<Rect>& out,
                  Rect screen, float scale) {
    Areas areas(screen, scale);
    const size_t ws = coverStart(was), ns = coverStart(now);
    if (ws < was.size() && ns < now.size()) {
        if (!markChanges(areas, was, 0, ws, now, 0, ns) ||
            !markChanges(areas, was, ws + 1, was.size(), now, ns + 1, now.size()))
            return false;
    } else if (!markChanges(areas, was, 0, was.size(), now, 0, now.size())) {
        return false;
    }
    // An image stretched to several points a texel cannot be drawn clipped: the clipped part
    // of its source is rounded to whole texels and may shrink to nothing. An area that cuts such
    // a quad takes in the quad's whole extent along the stretched direction.
    for (int pass = 0; pass < 4; ++pass) {
        bool grew = false;
        const std::vector<Rect> current = areas.list();
        for (const DrawCall& c : now) {
            if (c.kind != DrawCall::Kind::Quad || !c.quad.texture) continue;
            float kx = 0, ky = 0;
            stretchOf(c.quad, kx, ky);
            if (kx <= kMaxClippedStretch && ky <= kMaxClippedStretch) continue;
            for (const Rect& a : current) {
                if (!overlaps(a, c.area)) continue;
                Rect e = a;
                if (kx > kMaxClippedStretch) e = unite(e, Rect(c.area.minX(), a.minY(), c.area.size.width, a.size.height));
                if (ky > kMaxClippedStretch) e = unite(e, Rect(e.minX(), c.area.minY(), e.size.width, c.area.size.height));
                if (e == a) continue;
                areas.add(e);
                grew = true;
            }
        }
        if (!grew) break;
    }
    if (areas.area() > kWholeShare * screen.size.width * screen.size.height) return false;
    out = std::move(areas.list());
    return true;
}

// A fill in plain black, translucent or opaque, over all of the screen.
bool isBlackOver(const DrawCall& c, const Rect& screen) {
    if (c.kind != DrawCall::Kind::Quad || c.quad.texture) return false;
    const ColorRGBA& k = c.quad.color;
    if (k.r != 0 || k.g != 0 || k.b != 0) return false;
    const Vec2* p = c.quad.corners;
    const bool upright = p[0].x == p[3].x && p[1].x == p[2].x && p[0].y == p[1].y && p[2].y == p[3].y;
    return upright && c.area.minX() <= screen.minX() && c.area.minY() <= screen.minY() &&
           c.area.maxX() >= screen.maxX() && c.area.maxY() >= screen.maxY();
}

}  // namespace

void RetainedFrame::fit(Kept& kept, int wide, int high, float scale) {
    auto& p = kept.picture;
    if (p && p->pixelsWide() == wide && p->pixelsHigh() == high && p->contentScale() == scale) return;
    p = Texture::createTarget(wide, high, scale);
    p->setOpaque(true);  // every pixel is cleared to the opaque clear colour (or the opaque covered picture) first
    kept.valid = false;
}

std::vector<Rect> RetainedFrame::changedSince(const Kept& kept, const std::vector<DrawCall>& now, Rect screen,
                                              float scale) {
    std::vector<Rect> areas;
    if (!kept.valid || !changedAreas(kept.before, now, areas, screen, scale)) areas = {screen};
    return areas;
}

float RetainedFrame::paint(Renderer& output, Kept& kept, const std::vector<Rect>& areas,
                           const std::vector<DrawCall>& draws, const Texture* under, uint8_t shade, Rect screen) {
    if (areas.empty()) return 0;
    if (!output.beginTarget(*kept.picture, false, {})) return -1;
    float drawn = 0;
    for (const Rect& area : areas) {
        output.pushClip(area);
        if (under)
            output.drawQuad(quadOver(screen, {shade, shade, shade, 255}, under,
                                     Rect(0, 0, static_cast<float>(under->pixelsWide()),
                                          static_cast<float>(under->pixelsHigh()))));
        else
            output.drawQuad(quadOver(area, output.clearColor(), nullptr, {}));
        FrameRecorder::replay(output, draws, &area);
        output.popClip();
        drawn += area.size.width * area.size.height;
    }
    output.endTarget();
    return drawn;
}

void RetainedFrame::present(Renderer& output, FrameRecorder& frame) {
    redrawnArea_ = 0;
    coveredRedrawnArea_ = 0;
    straight_ = false;
    std::vector<DrawCall> now = frame.takeCalls();
    const Size visible = output.getVisibleSize();
    const float scale = output.viewScale();
    const ColorRGBA clear = output.clearColor();
    const int wide = static_cast<int>(std::lround(visible.width * scale));
    const int high = static_cast<int>(std::lround(visible.height * scale));
    auto straight = [&] {
        if (clear.a == 255) output.drawQuad(quadOver(Rect(0, 0, visible.width, visible.height), clear, nullptr, {}));
        FrameRecorder::replay(output, now);
        reset();
        straight_ = true;
    };
    // Translucent clearing cannot be laid over a kept picture.
    if (frame.drawsIntoTargets() || clear.a != 255 || wide <= 0 || high <= 0) return straight();
    const Rect screen(0, 0, wide / scale, high / scale);
    const size_t split = coverStart(now);
    std::vector<DrawCall> over;
    const Texture* under = nullptr;
    uint8_t shade = 255;
    if (split < now.size()) {
        std::vector<DrawCall> covered(now.begin(), now.begin() + static_cast<long>(split));
        fit(covered_, wide, high, scale);
        // What changed under the cover is only marked stale here: it is drawn into the covered
        // picture when the frame needs that part of it, so a change hidden under the popup's
        // panel costs nothing.
        Areas stale(screen, scale);
        for (const Rect& r : covered_.stale) stale.add(r);
        for (const Rect& r : changedSince(covered_, covered, screen, scale)) stale.add(r);
        covered_.stale = std::move(stale.list());
        covered_.before = std::move(covered);
        covered_.valid = true;
        auto from = now.begin() + static_cast<long>(split) + 1;
        // A black dim over the whole covered scene is the covered picture copied darker: the
        // pixels blending the dim over it gives, up to the rounding of a channel, without a
        // blend of every pixel.
        if (from != now.end() && isBlackOver(*from, screen)) {
            shade = static_cast<uint8_t>(255 - from->quad.color.a);
            ++from;
        }
        over.assign(from, now.end());
        under = covered_.picture.get();
    } else {
        covered_ = {};
    }
    fit(frame_, wide, high, scale);
    const std::vector<Rect> areas = changedSince(frame_, now, screen, scale);
    if (under) {
        // The stale parts of the covered picture that the frame's redrawn areas reach.
        std::vector<Rect> needed, left;
        for (const Rect& r : covered_.stale) {
            const bool reached = std::any_of(areas.begin(), areas.end(), [&r](const Rect& a) { return overlaps(a, r); });
            (reached ? needed : left).push_back(r);
        }
        coveredRedrawnArea_ = paint(output, covered_, needed, covered_.before, nullptr, 255, screen);
        if (coveredRedrawnArea_ < 0) return straight();
        covered_.stale = std::move(left);
    }
    redrawnArea_ = paint(output, frame_, areas, under ? over : now, under, shade, screen);
    if (redrawnArea_ < 0) return straight();
    frame_.valid = true;
    output.drawQuad(quadOver(screen, {255, 255, 255, 255}, frame_.picture.get(),
                             Rect(0, 0, static_cast<float>(wide), static_cast<float>(high))));
    frame_.before = std::move(now);
}

}  // namespace plat
