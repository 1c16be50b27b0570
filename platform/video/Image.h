// An image in memory: RGBA, 8 bits a channel, straight (not premultiplied) alpha, rows from the
// top. Loaded from and saved to PNG files; the pixels the renderers upload and read back.
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"

namespace plat {

class Image {
public:
    Image() = default;
    // A transparent image; negative sizes count as 0.
    Image(int width, int height);

    // Loads a PNG (or any format SDL_image reads). False, and an empty image, when it cannot.
    bool loadFile(const std::string& path);
    // Reads a file and starts decoding it on a worker thread (call from the main thread): the
    // future holds the image, empty when it cannot be loaded (logged as loadFile does). The
    // worker uses only its copy of the bytes: a program may end while it decodes.
    static std::future<Image> loadFileInBackground(const std::string& path);
    // The pixel size a PNG file's header gives, without decoding it; false for a file that is
    // not a PNG or cannot be read.
    static bool readPngSize(const std::string& path, int& width, int& height);
    bool loadData(const std::vector<unsigned char>& data);
    // Writes a PNG; the file is replaced atomically. False when the image is empty or the file
    // cannot be written.
    bool savePng(const std::string& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    size_t pitch() const { return static_cast<size_t>(width_) * 4; }

    // Out-of-range reads give a transparent black pixel; out-of-range writes are ignored.
    ColorRGBA pixel(int x, int y) const;
    void setPixel(int x, int y, ColorRGBA c);
    void fill(ColorRGBA c);
    // Copies src onto this image at (x, y), replacing the pixels (no blending), clipped.
    void blit(const Image& src, int x, int y);

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace plat
