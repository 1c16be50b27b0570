#include "platform/video/Texture.h"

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

void Texture::setImage(Image image) {
    image_ = std::move(image);
    width_ = image_.width();
    height_ = image_.height();
    ++version_;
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

std::shared_ptr<Texture> TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& file) { textures_.erase(file); }

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace plat
