// Sprite frames: named rectangles of a texture, and the cache of the sprite sheets they come
// from (a plist of frames over one image, loaded once; see docs/formats.md).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/scene/Ref.h"
#include "platform/video/Texture.h"

namespace plat {

class SpriteFrame : public Ref {
public:
    // rectInPixels: origin at the image's top left.
    static RefPtr<SpriteFrame> create(std::shared_ptr<Texture> texture, Rect rectInPixels);

    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    Rect getRectInPixels() const { return rect_; }
    // Size in points (pixels divided by the texture's content scale).
    Size getOriginalSize() const;
    // Cap insets recorded in the sheet (points; zero when none).
    Rect getRecordedInsets() const { return insets_; }
    void setRecordedInsets(Rect r) { insets_ = r; }

private:
    SpriteFrame() = default;
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Rect insets_;
};

class FrameCache {
public:
    static FrameCache* getInstance();
    static void destroyInstance();

    // Loads a sheet found through the resource search paths; a sheet already loaded is not read
    // again. The image's content scale is the scale given (default: the director's content scale factor).
    // False, with a one-line message, when the plist or its image cannot be read; frames with
    // a rectangle outside the image are skipped. The frames are there on return; a PNG image is
    // decoded on a worker thread meanwhile, and the first drawing from it waits for it
    // (TextureCache::addImageInBackground).
    bool loadSheet(const std::string& plist);
    bool loadSheet(const std::string& plist, float contentScale);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name);
    // Null when no loaded sheet has the frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrames();

private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::vector<std::string> loadedSheets_;
};

}  // namespace plat
