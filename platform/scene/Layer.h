// Layers: full-screen containers of a scene's content. LayerColor fills its rectangle with a
// colour (its opacity is the colour's alpha).
#pragma once

#include "platform/scene/Node.h"

namespace plat {

class Layer : public Node {
public:
    static RefPtr<Layer> create();
    // Sizes the layer to the visible area; position (0, 0) is the bottom-left corner.
    bool init() override;

protected:
    Layer();
};

class LayerColor : public Layer {
public:
    static RefPtr<LayerColor> create();
    static RefPtr<LayerColor> create(ColorRGBA color);
    static RefPtr<LayerColor> create(ColorRGBA color, float width, float height);
    bool init() override;
    virtual bool initWithColor(ColorRGBA color);
    virtual bool initWithColor(ColorRGBA color, float width, float height);

    void draw(Renderer& renderer, const Affine& world, const Tint& displayed) override;

protected:
    LayerColor() = default;
};

}  // namespace plat
