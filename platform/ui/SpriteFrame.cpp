/*
 * Reads sprite sheets into one map of named frames that all sheets share. loadSheet() finds the
 * plist, checks its shape, asks the texture cache for the image and only then adds frames, so a
 * failed load leaves the map as it was. The frames of a sheet share its texture, which lives at
 * least as long as one of them does.
 */
#include "platform/ui/SpriteFrame.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/FileUtils.h"
#include "platform/base/Value.h"
#include "platform/ui/ContentScale.h"

namespace plat {

RefPtr<SpriteFrame> SpriteFrame::create(std::shared_ptr<Texture> texture, Rect rectInPixels) {
    if (!texture) return nullptr;
    RefPtr<SpriteFrame> f(new SpriteFrame());
    f->texture_ = std::move(texture);
    f->rect_ = rectInPixels;
    return f;
}

Size SpriteFrame::getOriginalSize() const {
    float s = texture_ ? texture_->contentScale() : 1.0f;
    return {rect_.size.width / s, rect_.size.height / s};
}

namespace {
FrameCache* g_frames = nullptr;
}

FrameCache* FrameCache::getInstance() {
    if (!g_frames) g_frames = new FrameCache();
    return g_frames;
}

void FrameCache::destroyInstance() {
    // Drops the cache's references to its frames; the next getInstance() starts with an empty
    // cache, so pointers to the old one must not be kept.
    delete g_frames;
    g_frames = nullptr;
}

bool FrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    // Compares the name as the caller wrote it, not the resolved path, so two spellings of one
    // sheet count as two sheets.
    return std::find(loadedSheets_.begin(), loadedSheets_.end(), plist) != loadedSheets_.end();
}

bool FrameCache::loadSheet(const std::string& plist) {
    return loadSheet(plist, uiContentScale());
}

bool FrameCache::loadSheet(const std::string& plist, float contentScale) {
    // A loaded sheet keeps the scale of its first load, whatever scale is asked for now.
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    auto* files = FileUtils::getInstance();
    std::string path = files->fullPathOf(plist);
    if (path.empty()) {
        std::fprintf(stderr, "sprite sheet: \"%s\" cannot be found\n", plist.c_str());
        return false;
    }
    ValueMap sheet = files->readValueMap(path);
    auto imageIt = sheet.find("image");
    auto framesIt = sheet.find("frames");
    if (imageIt == sheet.end() || framesIt == sheet.end() || framesIt->second.getType() != Value::Type::MAP) {
        std::fprintf(stderr, "sprite sheet: \"%s\" is not a sprite sheet\n", plist.c_str());
        return false;
    }
    // Keeps the slash: "res/ui/a.plist" gives "res/ui/". Without a slash, npos + 1 wraps to 0 and
    // the folder is empty.
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    std::string imageName = imageIt->second.asString();
    // The image lives beside the plist; a name reaching outside that folder is refused.
    if (imageName.empty() || imageName.find('/') != std::string::npos || imageName == "..") {
        std::fprintf(stderr, "sprite sheet: \"%s\" names a bad image\n", plist.c_str());
        return false;
    }
    auto texture = TextureCache::getInstance()->addImageInBackground(dir + imageName, contentScale);
    if (!texture) return false;
    int skipped = 0;
    for (const auto& [name, record] : framesIt->second.asValueMap()) {
        const ValueMap& r = record.asValueMap();
        // A missing key reads as -1, which the range test below turns into a skipped frame.
        auto num = [&](const char* k) {
            auto it = r.find(k);
            return it == r.end() ? -1 : it->second.asInt();
        };
        int x = num("x"), y = num("y"), w = num("w"), h = num("h");
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > texture->pixelsWide() || y + h > texture->pixelsHigh()) {
            ++skipped;
            continue;
        }
        auto frame = SpriteFrame::create(texture, Rect(x, y, w, h));
        auto ins = r.find("insets");
        if (ins != r.end() && ins->second.asValueVector().size() == 4) {
            const auto& v = ins->second.asValueVector();
            frame->setRecordedInsets(Rect(v[0].asFloat(), v[1].asFloat(), v[2].asFloat(), v[3].asFloat()));
        }
        // A name already present is replaced, even when it came from another sheet; sprites
        // holding the old frame keep it.
        frames_[name] = frame;
    }
    if (skipped) std::fprintf(stderr, "sprite sheet: \"%s\": %d frames outside the image skipped\n", plist.c_str(), skipped);
    loadedSheets_.push_back(plist);
    return true;
}

void FrameCache::addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name) {
    // Keeps null out of the map, so a null from getSpriteFrameByName() means that the name is
    // absent.
    if (frame) frames_[name] = frame;
}

SpriteFrame* FrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void FrameCache::removeSpriteFrames() {
    frames_.clear();
    // Both lists must go together: a sheet still listed as loaded would not be read again, and its
    // frames would stay missing.
    loadedSheets_.clear();
}

}  // namespace plat
