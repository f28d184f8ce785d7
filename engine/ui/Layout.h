// A container widget: a page of a page view, the inner container of a scroll
// view, or any group that wants a flat background colour or clipping. It
// takes no touches unless told to.
#pragma once

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace engine {

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    static RefPtr<Layout> create();
    bool init() override;
    std::string getDescription() const override { return "Layout"; }

    void setBackGroundColorType(BackGroundColorType type) { bgType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return bgType_; }
    void setBackGroundColor(const Color3B& color) { bgColor_ = color; }
    const Color3B& getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { bgOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }

    // Children draw only inside the content rectangle (its bounding box on
    // screen), and touches outside it never reach them.
    virtual void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }
    // The content rectangle in design coordinates.
    Rect getWorldRect() const;

    void visit(DrawList& list, const AffineTransform& parentToWorld) override;
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

protected:
    bool clipping_ = false;

private:
    BackGroundColorType bgType_ = BackGroundColorType::NONE;
    Color3B bgColor_ = Color3B::white();
    uint8_t bgOpacity_ = 255;
};

} // namespace engine
