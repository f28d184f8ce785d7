// A push button: a normal, a pressed and a disabled picture (files or atlas
// frames; an empty name falls back to the normal picture) and an optional
// title. Its content size is the normal picture's size.
//
// The pictures and the title live in an inner renderer node centred on the
// button. The press zoom scales that renderer, never the button itself, so
// game code may scale the button freely. The picture shown: the disabled one
// when the button is not bright (the normal one dimmed when there is none),
// the pressed one while highlighted, otherwise the normal one.
//
// Colour and opacity set on the button reach its pictures, its title and any
// children added to it.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {

class Button : public Widget {
public:
    // How much darker the normal picture looks when it stands in for a
    // missing disabled picture.
    static constexpr Color3B kDimmed{128, 128, 128};

    static RefPtr<Button> create();
    static RefPtr<Button> create(const std::string& normal, const std::string& pressed = "",
                                 const std::string& disabled = "",
                                 TextureResType type = TextureResType::LOCAL);
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
              TextureResType type);

    std::string getDescription() const override { return "Button"; }
    std::string getDumpPicture() const override;
    std::string getDumpText() const override { return getTitleText(); }

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // --- title
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    // A font file ("fonts/x.ttf") or a system font name, both through FontLookup.
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleSize_; }
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    // Made on first use, so a button without a title has no label.
    Label* getTitleLabel();

    // --- press zoom: the renderer grows by zoomScale while pressed (-0.1
    // shrinks the button to 0.9 of its size).
    void setPressedActionEnabled(bool on);
    bool isPressedActionEnabled() const { return zoomOnPress_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }
    // The node holding the pictures and the title.
    Node* getVirtualRenderer() const { return renderer_.get(); }
    // The picture on screen now (empty when none is loaded).
    Sprite* getShownPicture() const;

    void setContentSize(const Size& size) override;

protected:
    void onPressStateChanged() override;

private:
    enum Slot { NORMAL, PRESSED, DISABLED, SLOTS };
    void loadSlot(Slot slot, const std::string& name, TextureResType type);
    void updateLook();
    void layoutRenderer();

    RefPtr<Node> renderer_;
    RefPtr<Sprite> pictures_[SLOTS];
    std::string names_[SLOTS];
    RefPtr<Label> title_;
    std::string titleFont_;
    float titleSize_ = 24;
    Color3B titleColor_ = Color3B::white();
    bool zoomOnPress_ = false;
    float zoomScale_ = 0.1f;
    Slot shown_ = NORMAL;
};

} // namespace engine
