#include "platform/video/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace plat {

namespace {

struct SdlTexture;
void setBlend(SdlTexture* t, SDL_BlendMode mode);

struct SdlTexture : BackendTexture {
    SDL_Texture* texture = nullptr;
    bool opaque = false;  // every pixel has alpha 255: drawn at full opacity it needs no blending
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    std::weak_ptr<int> owner;  // the renderer frees its textures itself when it goes first
    const void* renderer = nullptr;
    uint64_t version = 0;
    // Of rectangles of the image: whether each of its columns (down) or rows (across) is one
    // colour; keyed by x, y, w, h and the direction.
    std::map<std::array<int, 5>, bool> uniform;
    ~SdlTexture() override {
        if (texture && !owner.expired()) SDL_DestroyTexture(texture);
    }
};

// Whether every column of r (down) or every row (across) of the image is one colour.
bool uniformLines(const Image& img, const SDL_Rect& r, bool down) {
    if (r.x < 0 || r.y < 0 || r.x + r.w > img.width() || r.y + r.h > img.height()) return false;
    const uint8_t* data = img.data();
    auto pixel = [&](int x, int y) { return data + static_cast<size_t>(y) * img.pitch() + static_cast<size_t>(x) * 4; };
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint8_t* first = down ? pixel(x, r.y) : pixel(r.x, y);
            if (std::memcmp(pixel(x, y), first, 4) != 0) return false;
        }
    return true;
}

// An image stretched along one axis only (the slices of a scale-9 picture) whose lines along
// that axis are each one colour samples the same texels sharp as smooth: SDL's software
// renderer copies it sharp in one pass, where smooth stretching goes through a scratch surface.
bool stretchedAlongUniformLines(SdlTexture* slot, const Texture& tex, const SDL_Rect& src, const SDL_FRect& dst) {
    if (!slot || tex.isRenderTarget()) return false;
    const bool sameWidth = std::lround(dst.w) == src.w, sameHeight = std::lround(dst.h) == src.h;
    if (sameWidth == sameHeight) return false;
    const std::array<int, 5> key{src.x, src.y, src.w, src.h, sameWidth ? 1 : 0};
    auto found = slot->uniform.find(key);
    if (found == slot->uniform.end()) found = slot->uniform.emplace(key, uniformLines(tex.image(), src, sameWidth)).first;
    return found->second;
}

// Changing a software texture's blend mode rebuilds its blit mapping: only on a real change.
void setBlend(SdlTexture* t, SDL_BlendMode mode) {
    if (t->mode == mode) return;
    t->mode = mode;
    SDL_SetTextureBlendMode(t->texture, mode);
}

bool readPixels(SDL_Renderer* r, int w, int h, Image& out) {
    Image img(w, h);
    if (w <= 0 || h <= 0) return false;
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, img.data(), static_cast<int>(img.pitch())) != 0) {
        std::fprintf(stderr, "video: cannot read pixels: %s\n", SDL_GetError());
        return false;
    }
    out = std::move(img);
    return true;
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!r->surface_) return nullptr;
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        std::fprintf(stderr, "video: cannot create the offscreen renderer: %s\n", SDL_GetError());
        return nullptr;
    }
    r->outputResized();
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window) {
    if (!window) return nullptr;
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->window_ = window;
    r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) {
        std::fprintf(stderr, "video: cannot create the window renderer: %s\n", SDL_GetError());
        return nullptr;
    }
    r->outputResized();
    return r;
}

SdlRenderer::~SdlRenderer() {
    alive_.reset();  // textures still alive must not free what SDL_DestroyRenderer frees
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

Size SdlRenderer::framePixelSize() const {
    if (surface_) return {static_cast<float>(surface_->w), static_cast<float>(surface_->h)};
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::windowResized() { outputResized(); }

SdlRenderer::Output SdlRenderer::frameOutput() const {
    Output o;
    o.scale = viewScale();
    o.offset = viewOffset();
    o.heightPoints = getVisibleSize().height;
    return o;
}

Vec2 SdlRenderer::toPixels(const Output& o, Vec2 w) const {
    return {o.offset.x + w.x * o.scale, o.offset.y + (o.heightPoints - w.y) * o.scale};
}

void SdlRenderer::setRetainFrames(bool on) {
    retain_ = on;
    if (!on) retained_.reset();
}

void SdlRenderer::beginCover() {
    if (recorder_) recorder_->beginCover();
}

void SdlRenderer::beginFrame() {
    recorder_.reset();
    if (retain_) {
        recorder_ = std::make_unique<FrameRecorder>(*this);
        return;
    }
    startFrame(true);
}

void SdlRenderer::endFrame() {
    if (recorder_) {
        std::unique_ptr<FrameRecorder> recorded = std::move(recorder_);
        startFrame(clearColor_.a != 255);  // an opaque clear colour is laid by the kept frame
        retained_.present(*this, *recorded);
    }
    finishFrame();
}

void SdlRenderer::startFrame(bool clearVisible) {
    quads_ = 0;
    outputs_.clear();
    outputs_.push_back(frameOutput());
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    Output& o = outputs_.back();
    Size vis = getVisibleSize();
    Size frame = framePixelSize();
    SDL_Rect area{static_cast<int>(std::lround(o.offset.x)), static_cast<int>(std::lround(o.offset.y)),
                  static_cast<int>(std::lround(vis.width * o.scale)), static_cast<int>(std::lround(vis.height * o.scale))};
    const bool fills = area.x <= 0 && area.y <= 0 && area.x + area.w >= frame.width && area.y + area.h >= frame.height;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Outside the visible area (when the window's shape differs) stays black.
    if (!fills) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (clearVisible) {
        SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
        SDL_RenderFillRect(renderer_, &area);
    }
    applyClip();
}

void SdlRenderer::finishFrame() {
    while (outputs_.size() > 1) endTarget();
    if (window_) {
        Size f = framePixelSize();
        if (keepWindowFrames_) readPixels(renderer_, static_cast<int>(f.width), static_cast<int>(f.height), windowFrame_);
        SDL_RenderPresent(renderer_);
    } else {
        SDL_RenderFlush(renderer_);
    }
}

SDL_Texture* SdlRenderer::upload(const Texture& tex, bool* opaque) {
    auto* slot = dynamic_cast<SdlTexture*>(tex.backend().get());
    if (opaque) *opaque = false;
    if (slot && slot->renderer == this && !slot->owner.expired() && (tex.isRenderTarget() || slot->version == tex.version())) {
        if (opaque) *opaque = slot->opaque;
        return slot->texture;
    }
    if (tex.pixelsWide() <= 0 || tex.pixelsHigh() <= 0) return nullptr;
    auto fresh = std::make_unique<SdlTexture>();
    fresh->owner = alive_;
    fresh->renderer = this;
    fresh->version = tex.version();
    // An opaque target (a kept frame) holds its pixels in the order SDL's software blitters
    // have fast paths for: blending a translucent fill into it, and copying it with its
    // colours scaled, cost a fraction of what they cost in the byte order of the others.
    const bool opaqueTarget = tex.isRenderTarget() && tex.isOpaque();
    fresh->texture = SDL_CreateTexture(renderer_, opaqueTarget ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32,
                                       tex.isRenderTarget() ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                                       tex.pixelsWide(), tex.pixelsHigh());
    if (!fresh->texture) {
        std::fprintf(stderr, "video: cannot create a texture: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(fresh->texture, SDL_BLENDMODE_BLEND);
    fresh->opaque = opaqueTarget;
    if (!tex.isRenderTarget()) {
        const Image& img = tex.image();
        fresh->opaque = true;
        for (size_t i = 3; fresh->opaque && i < img.pitch() * img.height(); i += 4) fresh->opaque = img.data()[i] == 255;
        SDL_UpdateTexture(fresh->texture, nullptr, tex.image().data(), static_cast<int>(tex.image().pitch()));
    } else {
        SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, fresh->texture);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetRenderTarget(renderer_, previous);
    }
    SDL_Texture* t = fresh->texture;
    if (opaque) *opaque = fresh->opaque;
    tex.backend() = std::move(fresh);
    return t;
}

void SdlRenderer::drawQuad(const TexturedQuad& q) {
    if (recorder_) return recorder_->drawQuad(q);
    if (outputs_.empty()) return;
    ++quads_;
    const Output& o = outputs_.back();
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = toPixels(o, q.corners[i]);
    // Edges in output pixels (y down): along the image's rows and up its columns.
    const Vec2 ex = p[1] - p[0], ey = p[3] - p[0];
    const float lx = ex.length(), ly = ey.length();
    if (lx < 1e-4f || ly < 1e-4f) return;
    // Axis-aligned rectangles (also mirrored or turned by a multiple of 90 degrees) are copied;
    // anything else (free rotation, skew) is drawn as two textured triangles, which is much
    // faster than SDL's rotated copy and close enough for a picture that is resampled anyway.
    const bool rectangular = std::fabs(ex.x * ey.x + ex.y * ey.y) <= 1e-3f * lx * ly &&
                             (std::fabs(ex.x) <= 1e-3f * lx || std::fabs(ex.y) <= 1e-3f * lx);
    SDL_Texture* t = nullptr;
    bool opaque = false;
    if (q.texture) {
        t = upload(*q.texture, &opaque);
        if (!t) return;
    }
    if (rectangular) {
        // The copy calls sample texels exactly.
        const float angle = std::atan2(ex.y, ex.x) * 180.0f / static_cast<float>(M_PI);
        const bool mirrored = ex.x * ey.y - ex.y * ey.x > 0;  // upright is negative with y down
        const Vec2 centre = p[0] + (ex + ey) * 0.5f;
        SDL_FRect dst{centre.x - lx / 2, centre.y - ly / 2, lx, ly};
        if (std::fabs(ex.y) <= 1e-3f * lx) {
            // Unturned: the edges go to whole pixels, so that pieces laid edge to edge (the
            // slices of a scale-9 picture) stay joined at any scale, with no seam between them.
            const float left = std::round(dst.x), top = std::round(dst.y);
            dst = {left, top, std::round(dst.x + dst.w) - left, std::round(dst.y + dst.h) - top};
            if (dst.w <= 0 || dst.h <= 0) return;
        }
        if (!t) {
            if (std::fabs(ex.y) <= 1e-3f * lx) {  // edges along the axes: a plain fill
                // An opaque fill blends to its own colour: copied, it skips the per-pixel blend.
                SDL_SetRenderDrawBlendMode(renderer_, q.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, q.color.r, q.color.g, q.color.b, q.color.a);
                SDL_RenderFillRectF(renderer_, &dst);
                return;
            }
        } else {
            SDL_SetTextureScaleMode(t, q.texture->isSmooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            SDL_SetTextureColorMod(t, q.color.r, q.color.g, q.color.b);
            SDL_SetTextureAlphaMod(t, q.color.a);
            setBlend(static_cast<SdlTexture*>(q.texture->backend().get()),
                     opaque && q.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            // A negative source extent (a flipped sprite) becomes a flip of the copy.
            Rect src = q.source;
            int flip = mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
            if (src.size.width < 0) {
                src = Rect(src.maxX(), src.minY(), -src.size.width, src.size.height);
                flip ^= SDL_FLIP_HORIZONTAL;
            }
            if (src.size.height < 0) {
                src = Rect(src.minX(), src.maxY(), src.size.width, -src.size.height);
                flip ^= SDL_FLIP_VERTICAL;
            }
            SDL_Rect srect{static_cast<int>(std::lround(src.minX())), static_cast<int>(std::lround(src.minY())),
                           static_cast<int>(std::lround(src.size.width)), static_cast<int>(std::lround(src.size.height))};
            if (srect.w <= 0 || srect.h <= 0) return;
            if (q.texture->isSmooth() && std::fabs(ex.y) <= 1e-3f * lx &&
                stretchedAlongUniformLines(static_cast<SdlTexture*>(q.texture->backend().get()), *q.texture, srect, dst))
                SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
            SDL_RenderCopyExF(renderer_, t, &srect, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
            return;
        }
    }
    // Turned or skewed quads, and fills turned by 90 degrees: two triangles.
    float tw = 1, th = 1;
    if (q.texture) {
        SDL_SetTextureScaleMode(t, q.texture->isSmooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        setBlend(static_cast<SdlTexture*>(q.texture->backend().get()), SDL_BLENDMODE_BLEND);
        tw = static_cast<float>(q.texture->pixelsWide());
        th = static_cast<float>(q.texture->pixelsHigh());
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const float u0 = q.source.minX() / tw, u1 = q.source.maxX() / tw;
    const float v0 = q.source.minY() / th, v1 = q.source.maxY() / th;
    // Corners: bottom left, bottom right, top right, top left; the image's top row is at v0.
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = {p[i].x, p[i].y};
        v[i].color = {q.color.r, q.color.g, q.color.b, q.color.a};
        v[i].tex_coord = {us[i], vs[i]};
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, t, v, 4, indices, 6);
}

void SdlRenderer::applyClip() {
    const Output& o = outputs_.back();
    if (o.clips.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& c = o.clips.back();
    Vec2 a = toPixels(o, {c.minX(), c.maxY()});
    Vec2 b = toPixels(o, {c.maxX(), c.minY()});
    SDL_Rect r;
    r.x = static_cast<int>(std::lround(a.x));
    r.y = static_cast<int>(std::lround(a.y));
    r.w = std::max(0, static_cast<int>(std::lround(b.x)) - r.x);
    r.h = std::max(0, static_cast<int>(std::lround(b.y)) - r.y);
    if (r.w == 0 || r.h == 0) {
        // An empty clip must hide everything; SDL treats an empty rectangle as "no clip".
        r = {-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::pushClip(const Rect& world) {
    if (recorder_) return recorder_->pushClip(world);
    if (outputs_.empty()) return;
    Output& o = outputs_.back();
    Rect r = world;
    if (!o.clips.empty()) {
        const Rect& c = o.clips.back();
        float x0 = std::max(c.minX(), r.minX()), y0 = std::max(c.minY(), r.minY());
        float x1 = std::min(c.maxX(), r.maxX()), y1 = std::min(c.maxY(), r.maxY());
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    o.clips.push_back(r);
    applyClip();
}

void SdlRenderer::popClip() {
    if (recorder_) return recorder_->popClip();
    if (outputs_.empty() || outputs_.back().clips.empty()) return;
    outputs_.back().clips.pop_back();
    applyClip();
}

bool SdlRenderer::beginTarget(Texture& target, bool clear, ColorRGBA clearColor) {
    if (recorder_) return recorder_->beginTarget(target, clear, clearColor);
    if (!target.isRenderTarget()) return false;
    SDL_Texture* t = upload(target);
    if (!t) return false;
    if (outputs_.empty()) outputs_.push_back(frameOutput());  // drawing into a target outside a frame
    Output o;
    o.target = t;
    o.scale = target.contentScale();
    o.heightPoints = target.pixelsHigh() / target.contentScale();
    outputs_.push_back(o);
    SDL_SetRenderTarget(renderer_, t);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (clear) {
        // Premultiplied, like everything blended into the target.
        uint8_t a = clearColor.a;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clearColor.r * a / 255, clearColor.g * a / 255, clearColor.b * a / 255, a);
        SDL_RenderClear(renderer_);
    }
    return true;
}

void SdlRenderer::endTarget() {
    if (recorder_) return recorder_->endTarget();
    if (outputs_.size() <= 1) return;
    outputs_.pop_back();
    SDL_SetRenderTarget(renderer_, outputs_.back().target);
    applyClip();
}

bool SdlRenderer::readFrame(Image& out) {
    if (window_) {
        if (windowFrame_.empty()) return false;
        out = windowFrame_;
        return true;
    }
    SDL_Texture* current = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    Image img(surface_->w, surface_->h);
    SDL_LockSurface(surface_);
    for (int y = 0; y < surface_->h; ++y)
        std::memcpy(img.data() + y * img.pitch(), static_cast<uint8_t*>(surface_->pixels) + y * surface_->pitch,
                    img.pitch());
    SDL_UnlockSurface(surface_);
    SDL_SetRenderTarget(renderer_, current);
    // The frame is opaque: what blending left in the alpha channel is not part of the picture.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.data()[(y * img.width() + x) * 4 + 3] = 255;
    out = std::move(img);
    return true;
}

bool SdlRenderer::readTarget(const Texture& target, Image& out) {
    if (!target.isRenderTarget()) return false;
    SDL_Texture* t = upload(target);
    if (!t) return false;
    SDL_Texture* current = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_RenderSetClipRect(renderer_, nullptr);
    bool ok = readPixels(renderer_, target.pixelsWide(), target.pixelsHigh(), out);
    SDL_SetRenderTarget(renderer_, current);
    if (!outputs_.empty()) applyClip();
    if (!ok) return false;
    for (int i = 0; i < out.width() * out.height(); ++i) {
        uint8_t* p = out.data() + i * 4;
        if (p[3] == 0 || p[3] == 255) continue;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255, p[c] * 255 / p[3]));
    }
    return true;
}

}  // namespace plat
