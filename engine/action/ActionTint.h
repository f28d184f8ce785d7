// Opacity and colour changes over time: FadeTo, FadeIn, FadeOut, TintTo.
// Each goes from the value the node has when the action starts.
#pragma once

#include "engine/action/Action.h"
#include "engine/base/Color.h"

#include <cstdint>

namespace engine {

class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    bool init() { return true; }
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t end_ = 255;
    uint8_t start_ = 255;
};

// To full opacity.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration);
};

// To full transparency.
class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration);
};

class TintTo : public ActionInterval {
public:
    static RefPtr<TintTo> create(float duration, const Color3B& color);
    static RefPtr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b)
    {
        return create(duration, Color3B(r, g, b));
    }
    bool init() { return true; }
    bool init(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B end_;
    Color3B start_;
};

} // namespace engine
