/*
 * Holds the pixels, size and scale behind a texture, and a cache that shares one texture per file
 * name. Pixels come at once through setImage, later from a future that finishDecoding collects, or
 * never when the texture is a render target. New pixels bring a new version number and drop the
 * opaque areas worked out from the old ones. Those areas are found on demand by opaqueCore, which
 * needs the pixels present and remembers its answers.
 */
#include "platform/video/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "platform/base/FileUtils.h"

namespace plat {

std::shared_ptr<Texture> Texture::create(Image image, float contentScale) {
    std::shared_ptr<Texture> t(new Texture());
    t->scale_ = contentScale > 0 ? contentScale : 1.0f;
    t->setImage(std::move(image));
    return t;
}

std::shared_ptr<Texture> Texture::createTarget(int pixelsWide, int pixelsHigh, float contentScale) {
    std::shared_ptr<Texture> t(new Texture());
    t->scale_ = contentScale > 0 ? contentScale : 1.0f;
    t->target_ = true;
    t->width_ = pixelsWide > 0 ? pixelsWide : 0;
    t->height_ = pixelsHigh > 0 ? pixelsHigh : 0;
    return t;
}

std::shared_ptr<Texture> Texture::createDecoding(std::future<Image> decoding, int pixelsWide, int pixelsHigh,
                                                 float contentScale) {
    std::shared_ptr<Texture> t(new Texture());
    t->scale_ = contentScale > 0 ? contentScale : 1.0f;
    t->width_ = pixelsWide > 0 ? pixelsWide : 0;
    t->height_ = pixelsHigh > 0 ? pixelsHigh : 0;
    t->decoding_ = std::move(decoding);
    return t;
}

// Waits for the decoder if it is still running; get() also leaves the future invalid, so this can
// run once per decode. The announced size stays in force on a mismatch, and a blank image of that
// size takes the pixels' place, so width_ and height_ always agree with image_ here.
void Texture::finishDecoding() const {
    Image decoded = decoding_.get();
    if (decoded.width() != width_ || decoded.height() != height_) {
        std::fprintf(stderr, "texture: the image decoded is %dx%d, not the %dx%d announced; left transparent\n",
                     decoded.width(), decoded.height(), width_, height_);
        decoded = Image(width_, height_);
    }
    image_ = std::move(decoded);
}

void Texture::setImage(Image image) {
    // A future left valid could later be collected by finishDecoding, which would overwrite the
    // new image.
    if (decoding_.valid()) decoding_.get();  // the decoded image is replaced
    image_ = std::move(image);
    width_ = image_.width();
    height_ = image_.height();
    version_ = nextVersion();
    opaqueCores_.clear();
}

// Finds a fully opaque rectangle inside source, in texels, or an empty one when source leaves the
// texture or has no area. A mirrored source is put in order by min and max, and its edges round
// outwards: 0.5 to 9.5 becomes 0 to 10, so partly sampled texels are checked too.
Rect Texture::opaqueCore(const Rect& source) const {
    const int x0 = static_cast<int>(std::floor(std::min(source.minX(), source.maxX())));
    const int x1 = static_cast<int>(std::ceil(std::max(source.minX(), source.maxX())));
    const int y0 = static_cast<int>(std::floor(std::min(source.minY(), source.maxY())));
    const int y1 = static_cast<int>(std::ceil(std::max(source.minY(), source.maxY())));
    if (x0 < 0 || y0 < 0 || x1 > width_ || y1 > height_ || x1 <= x0 || y1 <= y0) return {};
    // A target has no pixels here to scan, so its opaque_ flag decides for the whole area.
    if (target_) return opaque_ ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
    image();  // the pixels are there
    const std::array<int, 4> key{x0, y0, x1, y1};
    auto found = opaqueCores_.find(key);
    if (found == opaqueCores_.end()) {
        auto solid = [this](int x, int y) { return image_.data()[(static_cast<size_t>(y) * width_ + x) * 4 + 3] == 255; };
        // Translucent pixels on each border line, as a share of the line.
        auto share = [&](int ax, int ay, int bx, int by) {
            int n = 0, all = 0;
            for (int y = ay; y < by; ++y)
                for (int x = ax; x < bx; ++x, ++all) n += !solid(x, y);
            return all ? static_cast<double>(n) / all : 0.0;
        };
        // Trims border lines until all four are solid. In a 4x4 image whose only translucent texel
        // is the top left, left and top both score 1/4; left wins the tie, the top line is then
        // solid, and the result is x 1 to 4, y 0 to 4.
        std::array<int, 4> r = key;  // x0, y0, x1, y1
        while (r[0] < r[2] && r[1] < r[3]) {
            const double left = share(r[0], r[1], r[0] + 1, r[3]), right = share(r[2] - 1, r[1], r[2], r[3]);
            const double top = share(r[0], r[1], r[2], r[1] + 1), bottom = share(r[0], r[3] - 1, r[2], r[3]);
            const double most = std::max({left, right, top, bottom});
            if (most == 0) break;
            // The line with the largest share of translucent pixels goes first.
            if (most == left) ++r[0];
            else if (most == right) --r[2];
            else if (most == top) ++r[1];
            else --r[3];
        }
        // Trimming looks at borders only, so a hole further in is found here and gives up the
        // whole area. That empty result is cached as well, sparing another scan.
        bool whole = r[0] < r[2] && r[1] < r[3];
        for (int y = r[1]; whole && y < r[3]; ++y)
            for (int x = r[0]; whole && x < r[2]; ++x) whole = solid(x, y);
        if (!whole) r = {0, 0, 0, 0};
        found = opaqueCores_.emplace(key, r).first;
    }
    const auto& r = found->second;
    return Rect(r[0], r[1], r[2] - r[0], r[3] - r[1]);
}

uint64_t Texture::nextVersion() {
    // One counter serves all textures, so a new texture at a freed one's address still differs by
    // version.
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

namespace {
TextureCache* g_cache = nullptr;
float g_defaultScale = 1.0f;
}  // namespace

float Texture::defaultContentScale() { return g_defaultScale; }

void Texture::setDefaultContentScale(float scale) { g_defaultScale = scale > 0 ? scale : 1.0f; }

std::shared_ptr<Texture> TextureCache::addImage(const std::string& file) {
    return addImage(file, Texture::defaultContentScale());
}

TextureCache* TextureCache::getInstance() {
    if (!g_cache) g_cache = new TextureCache();
    return g_cache;
}

void TextureCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

// The file name alone is the key: a texture already cached keeps its first scale, whatever
// contentScale says. Failures return null and are not cached, so the next call tries again.
std::shared_ptr<Texture> TextureCache::addImage(const std::string& file, float contentScale) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    std::string path = FileUtils::getInstance()->fullPathOf(file);
    if (path.empty()) {
        std::fprintf(stderr, "texture: \"%s\" cannot be found\n", file.c_str());
        return nullptr;
    }
    Image img;
    if (!img.loadFile(path)) return nullptr;
    auto tex = Texture::create(std::move(img), contentScale);
    textures_[file] = tex;
    return tex;
}

std::shared_ptr<Texture> TextureCache::addImageInBackground(const std::string& file, float contentScale) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    std::string path = FileUtils::getInstance()->fullPathOf(file);
    int wide = 0, high = 0;
    // Without a size read up front there is nothing to announce, so the file is loaded at once
    // instead.
    if (path.empty() || !Image::readPngSize(path, wide, high)) return addImage(file, contentScale);
    auto tex = Texture::createDecoding(Image::loadFileInBackground(path), wide, high, contentScale);
    textures_[file] = tex;
    return tex;
}

std::shared_ptr<Texture> TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second;
}

// Only the cache's share is released; holders keep their texture, and a later addImage makes a
// separate one.
void TextureCache::removeTextureForKey(const std::string& file) { textures_.erase(file); }

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace plat
