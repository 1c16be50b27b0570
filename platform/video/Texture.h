// A texture: pixels the renderers draw from. Backends upload the image on first use and keep
// their copy in the texture's backend slot; a change of the pixels (setImage) gives the texture
// a new version so the copy is refreshed. Versions are unique across all textures of the
// process, so a (texture, version) pair names one picture even after another texture takes
// the address of a freed one. A render target is a texture whose pixels the renderer produces.
#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "platform/base/Geometry.h"
#include "platform/video/Image.h"

namespace plat {

// The backend's copy of a texture; destroyed with the texture or when the backend replaces it.
struct BackendTexture {
    virtual ~BackendTexture() = default;
};

class Texture {
public:
    // contentScale: pixels a point (1 for "hd", 2 for "fhd").
    static std::shared_ptr<Texture> create(Image image, float contentScale = 1.0f);
    // A render target of the given pixel size, transparent until drawn into.
    static std::shared_ptr<Texture> createTarget(int pixelsWide, int pixelsHigh, float contentScale = 1.0f);
    // A texture of a known pixel size whose image a worker is still decoding: the first call
    // that needs the pixels (image(), a backend's upload) waits for it. An image that comes out
    // of another size, or not at all, is logged and leaves the texture transparent.
    static std::shared_ptr<Texture> createDecoding(std::future<Image> decoding, int pixelsWide, int pixelsHigh,
                                                   float contentScale = 1.0f);

    // The content scale of images loaded without one: the resource folder's pixels a point,
    // set at launch with the search paths (1 for "hd", 2 for "fhd").
    static float defaultContentScale();
    static void setDefaultContentScale(float scale);

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    float contentScale() const { return scale_; }
    // Size in points.
    Size contentSize() const { return {width_ / scale_, height_ / scale_}; }

    const Image& image() const {
        if (decoding_.valid()) finishDecoding();
        return image_;
    }
    void setImage(Image image);
    uint64_t version() const { return version_; }
    bool isRenderTarget() const { return target_; }
    // A render target whose owner fills every pixel opaquely: drawn at full opacity it is
    // copied rather than blended. (Images are checked by the backends themselves.)
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // A rectangle within `source` (texture pixels, origin at the top left) all of whose pixels
    // have alpha 255: `source` itself when it is wholly opaque, else what is left after its
    // translucent border lines are taken away, or an empty rectangle (a hole inside, or a
    // rectangle reaching outside the image). Worked out once per rectangle and version. A
    // render target answers all or nothing by isOpaque().
    Rect opaqueCore(const Rect& source) const;

    // Smooth (linear) or sharp (nearest) sampling when scaled.
    bool isSmooth() const { return smooth_; }
    void setSmooth(bool smooth) { smooth_ = smooth; }

    // For backends only.
    std::unique_ptr<BackendTexture>& backend() const { return backend_; }

private:
    Texture() = default;
    void finishDecoding() const;
    mutable Image image_;
    mutable std::future<Image> decoding_;
    int width_ = 0, height_ = 0;
    float scale_ = 1.0f;
    bool target_ = false;
    bool smooth_ = true;
    bool opaque_ = false;
    uint64_t version_ = nextVersion();
    static uint64_t nextVersion();
    mutable std::unique_ptr<BackendTexture> backend_;
    mutable std::map<std::array<int, 4>, std::array<int, 4>> opaqueCores_;  // of the current version
};

// Images loaded once by resource name (found through FileUtils' search paths).
class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // The texture of an image file; null (logged) when it cannot be found or read.
    std::shared_ptr<Texture> addImage(const std::string& file);
    std::shared_ptr<Texture> addImage(const std::string& file, float contentScale);
    // The same, but a PNG is decoded on a worker thread while the program goes on
    // (Texture::createDecoding); other files, and a PNG whose header cannot be read, load at once.
    std::shared_ptr<Texture> addImageInBackground(const std::string& file, float contentScale);
    std::shared_ptr<Texture> getTextureForKey(const std::string& file) const;
    void removeTextureForKey(const std::string& file);
    void removeAllTextures();

private:
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace plat
