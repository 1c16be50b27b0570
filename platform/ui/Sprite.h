// A sprite: one sprite frame (or a whole texture) drawn over the node's content size, tinted by
// the node's displayed colour and opacity. Anchored in its middle by default.
//
// A frame name that no loaded sheet has, or an image that cannot be read, gives an empty
// sprite (size 0, draws nothing) and a one-line message, so a missing asset never ends the
// program.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/Animation.h"
#include "platform/scene/Node.h"
#include "platform/ui/SpriteFrame.h"

namespace plat {

class Sprite : public Node, public AnimationFrameTarget {
public:
    static RefPtr<Sprite> create();
    // An image file found through the search paths.
    static RefPtr<Sprite> create(const std::string& imageFile);
    static RefPtr<Sprite> createWithFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static RefPtr<Sprite> createWithTexture(std::shared_ptr<Texture> texture);

    // Sets the frame; the content size becomes the frame's size.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    void setTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    // Part of the texture to show, in pixels (top-left origin); the content size follows.
    void setTextureRect(Rect rectInPixels);
    Rect getTextureRect() const { return rect_; }
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void draw(Renderer& renderer, const Affine& world, const Tint& displayed) override;

    // Frame animations: a frame that is not a SpriteFrame is ignored.
    void setAnimationFrame(Ref* frame) override;
    Ref* getAnimationFrame() const override { return frame_.get(); }

protected:
    Sprite();
    RefPtr<SpriteFrame> frame_;
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
};

// Draws a part of a texture over a local rectangle: the common step of sprites and labels.
void drawTextureRect(Renderer& renderer, const Affine& world, const Texture* texture, Rect sourcePixels,
                     Rect local, const Tint& tint);
// Fills a local rectangle with a colour (a = opacity), tinted.
void drawFilledRect(Renderer& renderer, const Affine& world, Rect local, ColorRGBA color, const Tint& tint);

}  // namespace plat
