// A layer filled with one flat colour; the colour's alpha is the layer's opacity.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // The visible size.
    static RefPtr<LayerColor> create(const Color4B& color);
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
    static RefPtr<LayerColor> create() { return create(Color4B(0, 0, 0, 0)); }
    bool init() override { return Layer::init(); }
    bool init(const Color4B& color, float width, float height);
    std::string getDescription() const override { return "LayerColor"; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;
};

} // namespace engine
