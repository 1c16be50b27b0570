// A render texture: nodes are drawn into an offscreen texture of a given size (points) between
// begin() and end(), at once, through the director's renderer; the node itself shows the
// texture through its sprite. Inside, point (0, 0) is the texture's bottom left: a node drawn
// with drawNode() appears where its position puts it relative to that corner.
//
// What is drawn into the target comes out premultiplied by its alpha. The node shows a plain
// (straight-alpha) copy of the pixels, made at end(), so translucent content blends like any
// sprite instead of coming out too dark.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Node.h"
#include "platform/ui/Sprite.h"
#include "platform/video/Image.h"

namespace plat {

class RenderTexture : public Node {
public:
    // width × height points at the director's content scale. Null for an empty size.
    static RefPtr<RenderTexture> create(int width, int height);

    // Starts drawing into the texture, keeping (begin) or clearing (beginWithClear) what it
    // holds. False when there is no renderer.
    bool begin();
    bool beginWithClear(float r, float g, float b, float a);
    // Draws a node and its children into the texture (between begin and end).
    void drawNode(Node* node);
    void end();

    Sprite* getSprite() const { return sprite_.get(); }
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    // Smooth (anti-aliased) or sharp sampling when the picture is scaled.
    void setSmooth(bool smooth) {
        texture_->setSmooth(smooth);
        if (shown_) shown_->setSmooth(smooth);
    }

    // The pixels drawn so far; an empty image when there is no renderer.
    Image newImage() const;
    // Writes the picture as a PNG, into the writable directory unless the name is an absolute
    // path, then calls done with the full path and whether the file was written.
    using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath, bool ok)>;
    bool saveToFile(const std::string& fileName, SaveCallback done = nullptr);

protected:
    RenderTexture() = default;
    std::shared_ptr<Texture> texture_;  // the target drawn into
    std::shared_ptr<Texture> shown_;    // the straight-alpha copy the sprite shows
    RefPtr<Sprite> sprite_;
    bool drawing_ = false;
};

}  // namespace plat
