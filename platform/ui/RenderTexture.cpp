/*
 * Draws nodes into an offscreen target and shows the result through a child sprite. The order is
 * begin() or beginWithClear(), any number of drawNode() calls, then end(), with drawing_ guarding
 * each step. The sprite starts on the target itself and moves to the copy read back by the first
 * successful end().
 */
#include "platform/ui/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/FileUtils.h"
#include "platform/ui/ContentScale.h"
#include "platform/video/Renderer.h"

namespace plat {

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    RefPtr<RenderTexture> rt(new RenderTexture());
    float scale = uiContentScale();
    rt->texture_ = Texture::createTarget(static_cast<int>(std::lround(width * scale)),
                                         static_cast<int>(std::lround(height * scale)), scale);
    rt->setContentSize({static_cast<float>(width), static_cast<float>(height)});
    rt->sprite_ = Sprite::createWithTexture(rt->texture_);
    rt->sprite_->setPosition(width / 2.0f, height / 2.0f);
    rt->addChild(rt->sprite_);
    return rt;
}

// A second begin before end() returns false and leaves the open pass alone. When the renderer
// refuses the target, drawing_ stays false, so drawNode() and end() do nothing.
bool RenderTexture::begin() {
    Renderer* r = Director::getInstance()->getRenderer();
    if (!r || drawing_) return false;
    drawing_ = r->beginTarget(*texture_, false, {});
    return drawing_;
}

bool RenderTexture::beginWithClear(float red, float green, float blue, float alpha) {
    Renderer* r = Director::getInstance()->getRenderer();
    if (!r || drawing_) return false;
    // Clamped before scaling so the result fits a byte: 0.5 becomes 128, and 1.7 becomes 255.
    auto c = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    drawing_ = r->beginTarget(*texture_, true, {c(red), c(green), c(blue), c(alpha)});
    return drawing_;
}

void RenderTexture::drawNode(Node* node) {
    Renderer* r = Director::getInstance()->getRenderer();
    if (!drawing_ || !r || !node) return;
    // Starting from the identity transform and a default tint keeps the node's own parents out of
    // the picture.
    node->visit(*r, Affine{}, Tint{});
}

void RenderTexture::end() {
    Renderer* r = Director::getInstance()->getRenderer();
    if (!drawing_ || !r) return;
    // The target is closed before its pixels are read. If the reading yields nothing, the sprite
    // keeps what it showed before.
    r->endTarget();
    drawing_ = false;
    Image pixels = newImage();  // straight alpha, as images are
    if (pixels.empty()) return;
    if (shown_) {
        shown_->setImage(std::move(pixels));
    } else {
        shown_ = Texture::create(std::move(pixels), texture_->contentScale());
        shown_->setSmooth(texture_->isSmooth());
        sprite_->setTexture(shown_);
    }
}

Image RenderTexture::newImage() const {
    Image img;
    if (Renderer* r = Director::getInstance()->getRenderer()) r->readTarget(*texture_, img);
    return img;
}

bool RenderTexture::saveToFile(const std::string& fileName, SaveCallback done) {
    std::string path = !fileName.empty() && fileName[0] == '/' ? fileName
                                                                : FileUtils::getInstance()->getWritablePath() + fileName;
    Image img = newImage();
    bool ok = !fileName.empty() && !img.empty() && img.savePng(path);
    if (!ok) std::fprintf(stderr, "render texture: cannot save \"%s\"\n", path.c_str());
    // Holds a reference during the callback, which may release the caller's last one.
    RefPtr<RenderTexture> keep(this);
    if (done) done(this, path, ok);
    return ok;
}

}  // namespace plat
