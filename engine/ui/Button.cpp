/*
 * Shows one of up to three state pictures, plus an optional title, inside an inner renderer node.
 * Loading a picture fills a slot, then layoutRenderer() centres the contents and updateLook()
 * decides which slot is visible; press changes go through updateLook() too and may then zoom the
 * renderer. Title settings are kept in the button, so they can be set before the label exists.
 * init() has to succeed before pictures or a title are added, because both become children of the
 * renderer.
 */
#include "engine/ui/Button.h"

#include "engine/action/ActionMotion.h"

namespace engine {

namespace {

// Marks the zoom among the renderer's actions, so that it can be stopped without touching others.
constexpr int kZoomActionTag = 0x5a00;
constexpr float kZoomTime = 0.05f;

bool isFontFile(const std::string& name)
{
    auto endsWith = [&](const char* ext) {
        const std::string e(ext);
        // The length test must come first: for a shorter name the unsigned subtraction would wrap.
        // Case counts, so a name ending in ".Ttf" is taken as a system font name.
        return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    return endsWith(".ttf") || endsWith(".otf") || endsWith(".ttc") || endsWith(".TTF") || endsWith(".OTF");
}

} // namespace

RefPtr<Button> Button::create()
{
    return makeRef<Button>();
}

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed,
                              const std::string& disabled, TextureResType type)
{
    return makeRef<Button>(normal, pressed, disabled, type);
}

bool Button::init()
{
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    touchEnabled_ = true;
    renderer_ = Node::create();
    if (!renderer_) return false;
    renderer_->setAnchorPoint(Vec2(0.5f, 0.5f));
    renderer_->setCascadeColorEnabled(true);
    renderer_->setCascadeOpacityEnabled(true);
    // Below z 0 so children the game adds to the button draw over the picture.
    Node::addChild(renderer_, -1);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type)
{
    if (!init()) return false;
    loadTextures(normal, pressed, disabled, type);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type)
{
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type)
{
    loadSlot(NORMAL, name, type);
    const Sprite* s = pictures_[NORMAL].get();
    // Set on each load of the normal picture, replacing any size set by hand; without a picture it
    // becomes zero. The override also centres the contents again for the new size.
    setContentSize(s ? s->getContentSize() : Size());
}

void Button::loadTexturePressed(const std::string& name, TextureResType type)
{
    loadSlot(PRESSED, name, type);
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type)
{
    loadSlot(DISABLED, name, type);
}

void Button::loadSlot(Slot slot, const std::string& name, TextureResType type)
{
    if (pictures_[slot]) renderer_->removeChild(pictures_[slot]);
    pictures_[slot] = nullptr;
    // The name is kept even if the sprite cannot be made; getDumpPicture() checks the picture, so
    // it does not report such a name.
    names_[slot] = name;
    if (!name.empty()) {
        pictures_[slot] =
            type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
        if (pictures_[slot]) renderer_->addChild(pictures_[slot], 0);
    }
    // A new sprite has to be centred, and hidden unless its slot is the one to show.
    layoutRenderer();
    updateLook();
}

void Button::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    layoutRenderer();
}

void Button::layoutRenderer()
{
    // setContentSize() can be called before init() has made the renderer.
    if (!renderer_) return;
    renderer_->setContentSize(size_);
    renderer_->setPosition(size_.width / 2, size_.height / 2);
    // Pictures are moved, not stretched: a size of 200 x 80 puts their position at (100, 40).
    const Vec2 centre(size_.width / 2, size_.height / 2);
    for (auto& p : pictures_)
        if (p) p->setPosition(centre);
    if (title_) title_->setPosition(centre);
}

Sprite* Button::getShownPicture() const
{
    return pictures_[shown_].get();
}

std::string Button::getDumpPicture() const
{
    return pictures_[shown_] ? names_[shown_] : std::string();
}

void Button::onPressStateChanged()
{
    updateLook();
    if (!zoomOnPress_ || !renderer_) return;
    const float target = highlighted_ ? 1 + zoomScale_ : 1.0f;
    // Stopped before the comparison below; otherwise a zoom still running could carry the renderer
    // away from a scale that matches at this moment. With zoomScale_ 0.1 the target is 1.1 while
    // pressed.
    renderer_->stopActionByTag(kZoomActionTag);
    if (renderer_->getScaleX() == target && renderer_->getScaleY() == target) return;
    // Outside a running scene an action would not advance, so the scale is set directly.
    if (!renderer_->isRunning()) {
        renderer_->setScale(target);
        return;
    }
    auto zoom = ScaleTo::create(kZoomTime, target);
    if (!zoom) return;
    zoom->setTag(kZoomActionTag);
    renderer_->runAction(zoom);
}

void Button::setPressedActionEnabled(bool on)
{
    zoomOnPress_ = on;
    // Undoes a zoom in progress, since onPressStateChanged() no longer resets the scale once the
    // flag is off.
    if (!on && renderer_) {
        renderer_->stopActionByTag(kZoomActionTag);
        renderer_->setScale(1.0f);
    }
}

void Button::updateLook()
{
    // Not being bright outranks the highlight, so a pressed button that is not bright never shows
    // its pressed picture.
    Slot want = NORMAL;
    if (!bright_)
        want = pictures_[DISABLED] ? DISABLED : NORMAL;
    else if (highlighted_ && pictures_[PRESSED])
        want = PRESSED;
    shown_ = want;
    for (int i = 0; i < SLOTS; ++i)
        if (pictures_[i]) pictures_[i]->setVisible(i == want);
    // White is set again in all other cases, so the dimming does not stay on once the button is
    // bright or gets a disabled picture.
    if (pictures_[NORMAL])
        pictures_[NORMAL]->setColor(!bright_ && want == NORMAL ? kDimmed : Color3B::white());
}

// ------------------------------------------------------------------ title

Label* Button::getTitleLabel()
{
    // If the label cannot be made, title_ stays null and the next call tries again.
    if (!title_) {
        title_ = isFontFile(titleFont_) ? Label::createWithTTF("", titleFont_, titleSize_)
                                        : Label::createWithSystemFont("", titleFont_, titleSize_);
        if (!title_) return nullptr;
        title_->setColor(titleColor_);
        // z 1 puts the title above the pictures, which are at 0.
        renderer_->addChild(title_, 1);
        layoutRenderer();
    }
    return title_.get();
}

void Button::setTitleText(const std::string& text)
{
    // Clearing a title that was never set must not create a label.
    if (text.empty() && !title_) return;
    if (Label* l = getTitleLabel()) l->setString(text);
}

std::string Button::getTitleText() const
{
    return title_ ? title_->getString() : std::string();
}

void Button::setTitleFontName(const std::string& name)
{
    titleFont_ = name;
    if (!title_) return;
    if (isFontFile(name))
        title_->setTTFConfig(Label::TTFConfig{name, titleSize_, title_->getOutlineSize()});
    else
        title_->setSystemFontName(name);
}

void Button::setTitleFontSize(float size)
{
    titleSize_ = size;
    if (!title_) return;
    // Asks the label which kind of font it has, so that a size change does not switch the kind.
    if (title_->isSystemFont())
        title_->setSystemFontSize(size);
    else
        title_->setTTFConfig(Label::TTFConfig{titleFont_, size, title_->getOutlineSize()});
}

void Button::setTitleColor(const Color3B& color)
{
    titleColor_ = color;
    if (title_) title_->setColor(color);
}

Color3B Button::getTitleColor() const
{
    return titleColor_;
}

} // namespace engine
