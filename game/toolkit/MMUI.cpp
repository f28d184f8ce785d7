/*
 * Factory functions that build sprites, colour layers, labels, number rows and buttons with
 * position and look already set, plus helpers that enable widgets and attach press handlers. The
 * specialised versions mostly call a general one and add a detail, so a change to createButton(),
 * createLabelFromFont() or createDigitRow() reaches many callers. Objects are returned without a
 * parent, and the caller adds them to the scene. A result can be null when the engine fails to
 * create the object, so each step checks before it sets properties.
 */
#include "game/toolkit/MMUI.h"

#include "engine/io/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/InitScene.h"
#include "game/toolkit/MMButtonOnScrollView.h"
#include "game/toolkit/ParticleController.h"

#include <algorithm>
#include <memory>

#include "game/toolkit/MMToggleButton.h"

using engine::Button;
using engine::Color3B;
using engine::Color4B;
using engine::Label;
using engine::LayerColor;
using engine::RefPtr;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// The digit pictures are cut on this fixed grid, so their cells must have exactly this size.
constexpr float kDigitCellW = 23;
constexpr float kDigitCellH = 51;
constexpr float kNumber01Size = 40;
constexpr const char* kGuardKey = "mmui_press_guard";

engine::Widget::TextureResType resTypeOf(int resType)
{
    // Any value other than RES_TYPE_LOCAL is treated as an atlas frame.
    return resType == MMUI::RES_TYPE_LOCAL ? engine::Widget::TextureResType::LOCAL
                                           : engine::Widget::TextureResType::PLIST;
}

void placeLabel(Label* l, const Vec2& pos, const Vec2& anchor)
{
    l->setAnchorPoint(anchor);
    l->setPosition(pos);
}

// A font the tables name by file is drawn from that file when it is there;
// any other name is looked up among the system's fonts.
RefPtr<Label> createLabelFromFont(const std::string& text, const std::string& font, float size,
                                  const Size& dimensions, engine::TextHAlignment hAlign,
                                  engine::TextVAlignment vAlign)
{
    // An empty name skips the file check and goes straight to the system font.
    const bool hasFile = !font.empty() && engine::FileUtils::getInstance().isFileExist(font);
    return hasFile ? Label::createWithTTF(text, font, size, dimensions, hAlign, vAlign)
                   : Label::createWithSystemFont(text, font, size, dimensions, hAlign, vAlign);
}

// A row of digit cells cut from one picture (cells side by side, wrapping to
// further rows), the way the slot and result screens show their numbers.
RefPtr<engine::Node> createDigitRow(const std::string& text, const std::string& picture, const Vec2& pos,
                                    float scale)
{
    RefPtr<engine::Node> row = engine::Node::create();
    if (!row) return row;
    RefPtr<engine::Texture> tex = engine::TextureCache::getInstance().addImage(picture);
    // A missing picture falls back to the placeholder texture, so there is still a size to measure
    // below.
    if (!tex) tex = Sprite::placeholderTexture();
    const Size texSize = tex->getContentSize();
    // At least one cell per row, since a picture narrower than a cell would otherwise cause a
    // division by zero below. A picture 230 wide holds 10 cells per row, one 115 wide holds 5.
    const int perRow = std::max(1, static_cast<int>(texSize.width / kDigitCellW));
    float x = 0;
    // Read as unsigned, so bytes above 127 stay positive and are then dropped by the height check
    // unless the picture has that many cells.
    for (unsigned char c : text) {
        const int cell = static_cast<int>(c) - '0';
        // Characters below '0', such as a comma, a space or a minus sign, are skipped and leave no
        // gap.
        if (cell < 0) continue;
        // With 5 cells per row the digit 7 lies in column 2 of row 1, so its cell starts at (46,
        // 51). Characters after '9' simply continue the count: ':' is cell 10.
        const float cx = static_cast<float>(cell % perRow) * kDigitCellW;
        const float cy = static_cast<float>(cell / perRow) * kDigitCellH;
        if (cy + kDigitCellH > texSize.height) continue; // no such cell in the picture
        RefPtr<Sprite> digit = Sprite::createWithTexture(tex, engine::Rect(cx, cy, kDigitCellW, kDigitCellH));
        if (!digit) continue;
        digit->setAnchorPoint(Vec2());
        digit->setPosition(x, 0);
        row->addChild(digit);
        // Advances only for digits really added, so skipped characters do not spread the row.
        x += kDigitCellW;
    }
    // Must follow the loop, because the anchor below is a fraction of this size. Two digits make a
    // row 46 wide.
    row->setContentSize(Size(x, kDigitCellH));
    // Lets a colour or opacity set on the row reach its digit sprites.
    row->setCascadeColorEnabled(true);
    row->setCascadeOpacityEnabled(true);
    // Anchored at the middle of the right edge: pos stays at the last digit and longer numbers
    // grow to the left.
    row->setAnchorPoint(Vec2(1.0f, 0.5f));
    row->setPosition(pos);
    if (scale != 1.0f) row->setScale(scale);
    return row;
}

} // namespace

// ------------------------------------------------------------------ sprites and layers

RefPtr<Sprite> MMUI::createSprite(const std::string& name, const Vec2& pos, const Vec2& anchor)
{
    // A frame already in the cache wins over a picture file of the same name.
    RefPtr<Sprite> s = engine::SpriteFrameCache::getInstance().hasFrame(name)
                           ? Sprite::createWithSpriteFrameName(name)
                           : Sprite::create(name);
    // A missing picture shows the placeholder instead of giving the caller null.
    if (!s) s = Sprite::createWithTexture(Sprite::placeholderTexture());
    if (!s) return s;
    s->setAnchorPoint(anchor);
    s->setPosition(pos);
    return s;
}

RefPtr<LayerColor> MMUI::createColorLayerFull(const Color4B& c)
{
    const Size vs = engine::Director::getInstance()->getVisibleSize();
    return createColorLayer(vs, c, Vec2());
}

RefPtr<LayerColor> MMUI::createColorLayer(const Size& size, const Color4B& c, const Vec2& pos)
{
    RefPtr<LayerColor> l = LayerColor::create(c, size.width, size.height);
    if (!l) return l;
    // A zero anchor makes pos the lower-left corner of the layer.
    l->setAnchorPoint(Vec2());
    l->setPosition(pos);
    return l;
}

// ------------------------------------------------------------------ labels

RefPtr<Label> MMUI::createLabel(const std::string& text, const Vec2& pos, float size, const std::string& font,
                                const Color3B& colour, const Vec2& anchor, const Size& dimensions,
                                engine::TextHAlignment hAlign, engine::TextVAlignment vAlign)
{
    // Passes the name straight to the system's fonts without looking for a font file;
    // createLabelTTF() does look for one.
    RefPtr<Label> l = Label::createWithSystemFont(text, font, size, dimensions, hAlign, vAlign);
    if (!l) return l;
    placeLabel(l, pos, anchor);
    l->setColor(colour);
    return l;
}

RefPtr<Label> MMUI::createLabelTTF(const std::string& text, const Vec2& pos, float size,
                                   const std::string& font, const Color3B& colour, const Vec2& anchor,
                                   const Size& dimensions, engine::TextHAlignment hAlign,
                                   engine::TextVAlignment vAlign)
{
    RefPtr<Label> l = createLabelFromFont(text, font, size, dimensions, hAlign, vAlign);
    if (!l) return l;
    placeLabel(l, pos, anchor);
    l->setColor(colour);
    return l;
}

// Gives the same result as createLabelTTF(), under another name.
RefPtr<Label> MMUI::createLabelCV(const std::string& text, const Vec2& pos, float size,
                                  const std::string& font, const Color3B& colour, const Vec2& anchor,
                                  const Size& dimensions, engine::TextHAlignment hAlign,
                                  engine::TextVAlignment vAlign)
{
    return createLabelTTF(text, pos, size, font, colour, anchor, dimensions, hAlign, vAlign);
}

RefPtr<Label> MMUI::createLabelTTFOutline(const std::string& text, const Vec2& pos, float size,
                                          const std::string& font, const Color4B& textColour,
                                          const Color4B& outlineColour, int outlineWidth, const Vec2& anchor,
                                          const Size& dimensions, engine::TextHAlignment hAlign,
                                          engine::TextVAlignment vAlign)
{
    RefPtr<Label> l = createLabelFromFont(text, font, size, dimensions, hAlign, vAlign);
    if (!l) return l;
    placeLabel(l, pos, anchor);
    // The text takes a colour with alpha through setTextColor() here, not the setColor() tint of
    // the other labels, and the outline gets its own colour.
    l->setTextColor(textColour);
    l->enableOutline(outlineColour, outlineWidth);
    return l;
}

// Draws the number with a system font, not with picture cells, so characters other than digits
// show as well. The anchor and scale match those of the digit rows, so the variants line up at the
// same pos.
RefPtr<engine::Node> MMUI::createLabelAtlasNumber01(const std::string& text, const Vec2& pos, float scale)
{
    RefPtr<Label> l = Label::createWithSystemFont(text, "", kNumber01Size);
    if (!l) return {};
    l->setAlignment(engine::TextHAlignment::LEFT);
    placeLabel(l, pos, Vec2(1.0f, 0.5f));
    if (scale != 1.0f) l->setScale(scale);
    return RefPtr<engine::Node>(l.get());
}

// This and the next three differ only in the picture; all follow the cell rules of
// createDigitRow(), which means separators in the text vanish.
RefPtr<engine::Node> MMUI::createLabelAtlasNumber02(const std::string& text, const Vec2& pos, float scale)
{
    return createDigitRow(text, "slot_number.png", pos, scale);
}

RefPtr<engine::Node> MMUI::createLabelAtlasNumber03(const std::string& text, const Vec2& pos, float scale)
{
    return createDigitRow(text, "slot_number_B.png", pos, scale);
}

RefPtr<engine::Node> MMUI::createLabelAtlasNumber04(const std::string& text, const Vec2& pos, float scale)
{
    return createDigitRow(text, "win_number.png", pos, scale);
}

RefPtr<engine::Node> MMUI::createLabelAtlasNumber05(const std::string& text, const Vec2& pos, float scale)
{
    return createDigitRow(text, "lose_number.png", pos, scale);
}

// ------------------------------------------------------------------ generic buttons

RefPtr<Button> MMUI::createButton(const Vec2& pos, int resType, const std::string& normal,
                                  const std::string& pressed, const std::string& disabled)
{
    RefPtr<Button> b = Button::create();
    if (!b) return b;
    const auto type = resTypeOf(resType);
    // An empty name means the button has no picture for that state, and nothing is loaded for it.
    if (!normal.empty()) b->loadTextureNormal(normal, type);
    if (!pressed.empty()) b->loadTexturePressed(pressed, type);
    if (!disabled.empty()) b->loadTextureDisabled(disabled, type);
    b->setPosition(pos);
    return b;
}

RefPtr<Button> MMUI::createButtonLocal(const Vec2& pos, const std::string& normal, const std::string& pressed,
                                       const std::string& disabled)
{
    return createButton(pos, RES_TYPE_LOCAL, normal, pressed, disabled);
}

RefPtr<Button> MMUI::createButtonPlist(const Vec2& pos, const std::string& normal, const std::string& pressed,
                                       const std::string& disabled)
{
    return createButton(pos, RES_TYPE_PLIST, normal, pressed, disabled);
}

// An empty font keeps the button's default one, and an empty title sets no text, though size and
// colour are still stored for a later title.
RefPtr<Button> MMUI::createButtonWithText(const Vec2& pos, int resType, const std::string& normal,
                                          const std::string& pressed, const std::string& disabled,
                                          const std::string& title, const std::string& font, float size,
                                          const Color3B& colour)
{
    RefPtr<Button> b = createButton(pos, resType, normal, pressed, disabled);
    if (!b) return b;
    // Font, size and colour first, so the title label is made with them.
    if (!font.empty()) b->setTitleFontName(font);
    b->setTitleFontSize(size);
    b->setTitleColor(colour);
    if (!title.empty()) b->setTitleText(title);
    return b;
}

RefPtr<Button> MMUI::createButtonLocalWithText(const Vec2& pos, const std::string& normal,
                                               const std::string& pressed, const std::string& disabled,
                                               const std::string& title, const std::string& font, float size,
                                               const Color3B& colour)
{
    return createButtonWithText(pos, RES_TYPE_LOCAL, normal, pressed, disabled, title, font, size, colour);
}

RefPtr<Button> MMUI::createButtonPlistWithText(const Vec2& pos, const std::string& normal,
                                               const std::string& pressed, const std::string& disabled,
                                               const std::string& title, const std::string& font, float size,
                                               const Color3B& colour)
{
    return createButtonWithText(pos, RES_TYPE_PLIST, normal, pressed, disabled, title, font, size, colour);
}

RefPtr<Button> MMUI::createButtonCQ(const Vec2& pos, int resType, const std::string& normal,
                                    const std::string& pressed, const std::string& disabled)
{
    RefPtr<Button> b = createButton(pos, resType, normal, pressed, disabled);
    if (!b) return b;
    // The zoom scale only takes effect while the pressed action is on, so the two calls belong
    // together.
    b->setPressedActionEnabled(true);
    b->setZoomScale(ZOOM_SCALE_PRESS);
    return b;
}

RefPtr<Button> MMUI::createButtonPlistWithTextCQ(const Vec2& pos, const std::string& normal,
                                                 const std::string& pressed, const std::string& disabled,
                                                 const std::string& title, const std::string& font,
                                                 float size, const Color3B& colour)
{
    RefPtr<Button> b = createButtonPlistWithText(pos, normal, pressed, disabled, title, font, size, colour);
    if (!b) return b;
    // Repeats the zoom set-up of createButtonCQ(), because the titled button is built by a
    // different function.
    b->setPressedActionEnabled(true);
    b->setZoomScale(ZOOM_SCALE_PRESS);
    return b;
}

RefPtr<Button> MMUI::createButtonClosePopup(const Vec2& pos, const std::string& normal,
                                            const std::string& pressed)
{
    // The pressed picture also serves as the disabled one.
    return createButton(pos, RES_TYPE_PLIST, normal, pressed, pressed);
}

RefPtr<MMButtonOnScrollView> MMUI::createButtonOnScrollView(const Vec2& pos, int resType,
                                                            const std::string& normal,
                                                            const std::string& pressed,
                                                            const std::string& disabled)
{
    // Repeats the loading steps of createButton(), which can only make a plain Button and not this
    // type.
    RefPtr<MMButtonOnScrollView> b = MMButtonOnScrollView::create();
    if (!b) return b;
    const auto type = resTypeOf(resType);
    if (!normal.empty()) b->loadTextureNormal(normal, type);
    if (!pressed.empty()) b->loadTexturePressed(pressed, type);
    if (!disabled.empty()) b->loadTextureDisabled(disabled, type);
    b->setPosition(pos);
    return b;
}

// ------------------------------------------------------------------ toggle

RefPtr<MMToggleButton> MMUI::createToggleButtonConfig(const Vec2& pos)
{
    // The on picture serves for both normal and pressed. The off picture goes in the disabled
    // slot, because the toggle shows off by turning the button's brightness off.
    return MMToggleButton::create(pos, RES_TYPE_PLIST, "btn_onoff01.png", "btn_onoff01.png",
                                  "btn_onoff02.png");
}

// ------------------------------------------------------------------ enable and press helpers

void MMUI::buttonSetEnable(engine::Widget* b, bool on)
{
    if (!b) return;
    // Brightness selects the normal or disabled picture, while the enabled flag decides whether
    // touches are taken; both are set so that look and behaviour agree.
    b->setBright(on);
    b->setEnabled(on);
}

void MMUI::buttonSetEnableManual(engine::Widget* b, bool on, const Color3B& c)
{
    if (!b) return;
    b->setEnabled(on);
    // Shows the disabled state by tint, for widgets without a disabled picture. Enabling resets
    // the tint to white, so a colour set elsewhere is lost.
    b->setColor(on ? Color3B::white() : c);
}

// Wraps onPress in a listener that adds a tap effect, an optional sound and a pause between
// accepted presses. With guardSec 0.5, taps ending at 0, 0.3 and 0.6 seconds run the action for
// the first and the third.
void MMUI::addButtonTouchHandler(engine::Widget* b, ButtonPressCallback onPress, bool withSound,
                                 float guardSec)
{
    if (!b) return;
    // Shared by the listener and the timer callback below, so that both see the same flag even
    // when the listener is copied.
    auto armed = std::make_shared<bool>(true);
    b->addTouchEventListener([onPress = std::move(onPress), withSound, guardSec,
                              armed](engine::Ref* sender, engine::Widget::TouchEventType type) {
        auto* w = static_cast<engine::Widget*>(sender);
        if (type == engine::Widget::TouchEventType::BEGAN) {
            // The effect goes on the parent because the widget's position is in the parent's
            // coordinates. A widget without a parent, or one still in its pause, shows none.
            if (*armed && w->getParent()) ParticleController::tapIcon(w->getParent(), w->getPosition());
            return;
        }
        // Moved and cancelled touches end here, as does a release during the pause.
        if (type != engine::Widget::TouchEventType::ENDED || !*armed) return;
        // Disarmed before the action runs, so a further release that arrives while it is working
        // is ignored. At 0 or less the flag never drops and every tap counts.
        if (guardSec > 0) {
            *armed = false;
            w->scheduleOnce([armed](float) { *armed = true; }, guardSec, kGuardKey);
        }
        // The sound is skipped when the root scene or its audio engine does not exist.
        if (withSound)
            if (InitScene* root = InitScene::sharedInstance(); root && root->audioEngine)
                root->audioEngine->seButton();
        // Runs last: the action may remove the button, and nothing after it uses the widget.
        if (onPress) onPress(sender);
    });
}
