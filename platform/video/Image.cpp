#include "platform/video/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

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

std::future<Image> Image::loadFileInBackground(const std::string& path) {
    // The file is read here; the worker decodes its own copy of the bytes and touches nothing
    // else, so a program that ends while it runs leaves no file or shared state half-used.
    std::vector<unsigned char> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char buf[1 << 16];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    // The decoders' one-time set-up is not safe from two threads at once: done here first.
    IMG_Init(IMG_INIT_PNG);
    return std::async(std::launch::async, [path, bytes = std::move(bytes)] {
        // SDL's per-thread error text and its clean-up share state between threads: two sheets
        // decoding at once take turns.
        static std::mutex decoding;
        std::lock_guard<std::mutex> lock(decoding);
        Image img;
        if (!img.loadData(bytes)) std::fprintf(stderr, "image: cannot load \"%s\": %s\n", path.c_str(), IMG_GetError());
        SDL_TLSCleanup();  // SDL keeps an error text per thread; one it did not start frees it itself
        return img;
    });
}

bool Image::readPngSize(const std::string& path, int& width, int& height) {
    // The signature, then the IHDR chunk: length, type, width and height, big-endian.
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[24];
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const bool read = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    if (!read || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto be = [&head](int at) {
        return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) | head[at + 3];
    };
    const uint32_t w = be(16), h = be(20);
    if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool Image::loadData(const std::vector<unsigned char>& data) {
    *this = Image();
    if (data.empty()) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    return fromSurface(IMG_Load_RW(rw, 1), *this);
}

namespace {

// libpng reports errors by a long jump out of the writing call.
void pngFailed(png_structp png, png_const_charp message) {
    std::fprintf(stderr, "image: %s\n", message);
    png_longjmp(png, 1);
}

// Writes RGBA rows as a PNG with fast compression: screenshots and saved pictures are written
// while the player waits, and the smallest file is not worth several times the time.
bool writePng(const std::string& path, const uint8_t* pixels, int width, int height, size_t pitch) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = false;  // set between setjmp and a possible long jump
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) png_write_row(png, pixels + y * pitch);
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    const bool flushed = std::fflush(f) == 0;
    return std::fclose(f) == 0 && flushed && ok;
}

}  // namespace

bool Image::savePng(const std::string& path) const {
    if (empty() || path.empty()) return false;
    // Write beside the target and rename, so a crash never leaves half a picture.
    std::string tmp = path + ".tmp-" + std::to_string(getpid());
    bool ok = writePng(tmp, data(), width_, height_, pitch());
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
