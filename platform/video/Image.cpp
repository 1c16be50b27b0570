#include "platform/video/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace plat {

Image::Image(int width, int height)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {}

namespace {

bool fromSurface(SDL_Surface* loaded, Image& out) {
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    Image img(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(img.data() + y * img.pitch(), static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, img.pitch());
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    out = std::move(img);
    return true;
}

}  // namespace

bool Image::loadFile(const std::string& path) {
    *this = Image();
    if (path.empty()) return false;
    if (!fromSurface(IMG_Load(path.c_str()), *this)) {
        std::fprintf(stderr, "image: cannot load \"%s\": %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

bool Image::loadData(const std::vector<unsigned char>& data) {
    *this = Image();
    if (data.empty()) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    return fromSurface(IMG_Load_RW(rw, 1), *this);
}

bool Image::savePng(const std::string& path) const {
    if (empty() || path.empty()) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(data()), width_, height_, 32,
                                                        static_cast<int>(pitch()), SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    // Write beside the target and rename, so a crash never leaves half a picture.
    std::string tmp = path + ".tmp-" + std::to_string(getpid());
    bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
    SDL_FreeSurface(s);
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        std::fprintf(stderr, "image: cannot write \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

ColorRGBA Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, ColorRGBA c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = data() + (static_cast<size_t>(y) * width_ + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::fill(ColorRGBA c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) setPixel(x, y, c);
}

void Image::blit(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= height_) continue;
        int x0 = std::max(0, x), x1 = std::min(width_, x + src.width());
        if (x1 <= x0) continue;
        std::memcpy(data() + (static_cast<size_t>(dy) * width_ + x0) * 4,
                    src.data() + (static_cast<size_t>(sy) * src.width() + (x0 - x)) * 4,
                    static_cast<size_t>(x1 - x0) * 4);
    }
}

}  // namespace plat
