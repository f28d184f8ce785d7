// The one place where the game's sprites, labels, colour layers and buttons
// are made, so that the look of every screen (button art, fonts, colours,
// press feedback) is decided here. Each factory makes one node, sets it up and
// hands it back; the caller adds it to its parent and attaches its own touch
// handler (the sparkle on touch-began, the sound and the action on
// touch-ended).
//
// Picture sources: resType 0 is a picture file, 1 a named frame of the loaded
// atlases. A picture or frame that is missing shows the engine's placeholder;
// no factory hands out an empty node for it.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"

#include <functional>
#include <string>

class MMButtonOnScrollView;
class MMToggleButton;

class MMUI {
public:
    // Press zoom of the game's buttons: pressed, they shrink to 0.9.
    static constexpr float ZOOM_SCALE_PRESS = -0.1f;
    static constexpr int RES_TYPE_LOCAL = 0;
    static constexpr int RES_TYPE_PLIST = 1;

    // --- sprites and colour layers
    // From the atlas frame of that name when one is loaded, else from the file.
    static engine::RefPtr<engine::Sprite> createSprite(const std::string& name,
                                                       const engine::Vec2& pos = engine::Vec2(),
                                                       const engine::Vec2& anchor = engine::Vec2(0.5f, 0.5f));
    static engine::RefPtr<engine::LayerColor> createColorLayerFull(const engine::Color4B& c);
    static engine::RefPtr<engine::LayerColor>
    createColorLayer(const engine::Size& size, const engine::Color4B& c, const engine::Vec2& pos);

    // --- labels: the text first, placed at pos with the anchor.
    // System-font label.
    static engine::RefPtr<engine::Label>
    createLabel(const std::string& text, const engine::Vec2& pos, float size, const std::string& font,
                const engine::Color3B& colour, const engine::Vec2& anchor = engine::Vec2(0.5f, 0.5f),
                const engine::Size& dimensions = engine::Size(),
                engine::TextHAlignment hAlign = engine::TextHAlignment::CENTER,
                engine::TextVAlignment vAlign = engine::TextVAlignment::CENTER);
    // TrueType label when the font file exists, else a system font of that name.
    static engine::RefPtr<engine::Label>
    createLabelTTF(const std::string& text, const engine::Vec2& pos, float size, const std::string& font,
                   const engine::Color3B& colour, const engine::Vec2& anchor = engine::Vec2(0.5f, 0.5f),
                   const engine::Size& dimensions = engine::Size(),
                   engine::TextHAlignment hAlign = engine::TextHAlignment::CENTER,
                   engine::TextVAlignment vAlign = engine::TextVAlignment::CENTER);
    // The game's label (callers pass ParamLoader::getFontName()).
    static engine::RefPtr<engine::Label>
    createLabelCV(const std::string& text, const engine::Vec2& pos, float size, const std::string& font,
                  const engine::Color3B& colour, const engine::Vec2& anchor = engine::Vec2(0.5f, 0.5f),
                  const engine::Size& dimensions = engine::Size(),
                  engine::TextHAlignment hAlign = engine::TextHAlignment::CENTER,
                  engine::TextVAlignment vAlign = engine::TextVAlignment::CENTER);
    static engine::RefPtr<engine::Label>
    createLabelTTFOutline(const std::string& text, const engine::Vec2& pos, float size,
                          const std::string& font, const engine::Color4B& textColour,
                          const engine::Color4B& outlineColour, int outlineWidth,
                          const engine::Vec2& anchor = engine::Vec2(0.5f, 0.5f),
                          const engine::Size& dimensions = engine::Size(),
                          engine::TextHAlignment hAlign = engine::TextHAlignment::CENTER,
                          engine::TextVAlignment vAlign = engine::TextVAlignment::CENTER);
    // Number labels: digits from a picture of 23 x 51 cells starting at "0",
    // anchored at their right end. The first has no bitmap font in our
    // engine and is drawn with the system font instead.
    static engine::RefPtr<engine::Node> createLabelAtlasNumber01(const std::string& text,
                                                                 const engine::Vec2& pos, float scale);
    static engine::RefPtr<engine::Node> createLabelAtlasNumber02(const std::string& text,
                                                                 const engine::Vec2& pos, float scale);
    static engine::RefPtr<engine::Node> createLabelAtlasNumber03(const std::string& text,
                                                                 const engine::Vec2& pos, float scale);
    static engine::RefPtr<engine::Node> createLabelAtlasNumber04(const std::string& text,
                                                                 const engine::Vec2& pos, float scale);
    static engine::RefPtr<engine::Node> createLabelAtlasNumber05(const std::string& text,
                                                                 const engine::Vec2& pos, float scale);

    // --- generic buttons; an empty picture name is skipped (the normal picture stands in).
    static engine::RefPtr<engine::Button> createButton(const engine::Vec2& pos, int resType,
                                                       const std::string& normal, const std::string& pressed,
                                                       const std::string& disabled);
    static engine::RefPtr<engine::Button> createButtonLocal(const engine::Vec2& pos,
                                                            const std::string& normal,
                                                            const std::string& pressed,
                                                            const std::string& disabled);
    static engine::RefPtr<engine::Button> createButtonPlist(const engine::Vec2& pos,
                                                            const std::string& normal,
                                                            const std::string& pressed,
                                                            const std::string& disabled);
    static engine::RefPtr<engine::Button>
    createButtonWithText(const engine::Vec2& pos, int resType, const std::string& normal,
                         const std::string& pressed, const std::string& disabled, const std::string& title,
                         const std::string& font, float size, const engine::Color3B& colour);
    static engine::RefPtr<engine::Button>
    createButtonLocalWithText(const engine::Vec2& pos, const std::string& normal, const std::string& pressed,
                              const std::string& disabled, const std::string& title, const std::string& font,
                              float size, const engine::Color3B& colour);
    static engine::RefPtr<engine::Button>
    createButtonPlistWithText(const engine::Vec2& pos, const std::string& normal, const std::string& pressed,
                              const std::string& disabled, const std::string& title, const std::string& font,
                              float size, const engine::Color3B& colour);
    // createButton with press zoom.
    static engine::RefPtr<engine::Button> createButtonCQ(const engine::Vec2& pos, int resType,
                                                         const std::string& normal,
                                                         const std::string& pressed,
                                                         const std::string& disabled);
    static engine::RefPtr<engine::Button>
    createButtonPlistWithTextCQ(const engine::Vec2& pos, const std::string& normal,
                                const std::string& pressed, const std::string& disabled,
                                const std::string& title, const std::string& font, float size,
                                const engine::Color3B& colour);
    // Frames; pressed (when given) is also the disabled picture; no press zoom.
    static engine::RefPtr<engine::Button>
    createButtonClosePopup(const engine::Vec2& pos, const std::string& normal, const std::string& pressed);
    static engine::RefPtr<MMButtonOnScrollView> createButtonOnScrollView(const engine::Vec2& pos, int resType,
                                                                         const std::string& normal,
                                                                         const std::string& pressed,
                                                                         const std::string& disabled);

    // --- text buttons: frames, the font of the current language, press zoom.
    static engine::RefPtr<engine::Button> createButtonSmall(const engine::Vec2& pos,
                                                            const std::string& title);
    static engine::RefPtr<engine::Button> createButtonLarge(const engine::Vec2& pos,
                                                            const std::string& title);
    static engine::RefPtr<engine::Button> createButtonMovieSmall(const engine::Vec2& pos,
                                                                 const std::string& title);
    static engine::RefPtr<engine::Button> createButtonMovieLarge(const engine::Vec2& pos,
                                                                 const std::string& title);
    static engine::RefPtr<engine::Button> createButtonBuySmall(const engine::Vec2& pos,
                                                               const std::string& title);
    static engine::RefPtr<engine::Button> createButtonBuyLarge(const engine::Vec2& pos,
                                                               const std::string& title);
    static engine::RefPtr<engine::Button> createButtonEnd(const engine::Vec2& pos, const std::string& title);
    static engine::RefPtr<engine::Button> createButtonAnswer(const engine::Vec2& pos,
                                                             const std::string& title);
    static engine::RefPtr<engine::Button> createButtonStorySmall(const engine::Vec2& pos,
                                                                 const std::string& title);
    static engine::RefPtr<engine::Button> createButtonStoryLarge(const engine::Vec2& pos,
                                                                 const std::string& title);
    static engine::RefPtr<engine::Button> createButtonGacha(const engine::Vec2& pos,
                                                            const std::string& title);

    // --- icon buttons: frames, press zoom.
    static engine::RefPtr<engine::Button> createButtonMenuHelp(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonMenuSetting(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonMenuShare(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonMenuReview(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonMenuApp(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonMenuSpecial(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonMenuTwitter(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonMenuWeibo(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonMainMenuEXPL(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonMainMenuGacha(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonMainMenuShop(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonMainMenuDress(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonMainMenuData(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonTextLeft(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonTextRight(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonPopLeft(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonPopRight(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonPopClose(const engine::Vec2& pos);
    // At (width - 30, height - 30) of the picture, in the picture's coordinates.
    static engine::RefPtr<engine::Button> createButtonPopClose(engine::Node* picture);
    static engine::RefPtr<engine::Button> createButtonShareL(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonMovieL(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonTwitterL(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonTwitterS(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonWeiboL(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonBaloonPlus(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonTalk(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonLang(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonTitleICloud(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonEmoAtt(const engine::Vec2& pos);
    // "banner%02d.png" of n.
    static engine::RefPtr<engine::Button> createButtonUpdateInfo(const engine::Vec2& pos, int n);
    static engine::RefPtr<engine::Button> createButtonTitleFukidashi(const engine::Vec2& pos);
    // A picture file, not a frame.
    // The privacy-policy button; its picture holds the words, one a language.
    static engine::RefPtr<engine::Button> createButtonPrivacypolicy(const engine::Vec2& pos);
    static std::string getPrivacypolicyPicture();
    static engine::RefPtr<engine::Button> createButtonReturn(const engine::Vec2& pos);

    // --- talk-window buttons: frames, no press zoom.
    static engine::RefPtr<engine::Button> createButtonTextSkip(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonTextClose(const engine::Vec2& pos);

    // --- developer buttons: picture files, no press zoom; an empty font is the system font.
    static engine::RefPtr<engine::Button> createButtonDebug(const engine::Vec2& pos, const std::string& title,
                                                            float size, const std::string& font,
                                                            const engine::Color3B& colour);
    static engine::RefPtr<engine::Button> createButtonDebugText(const engine::Vec2& pos,
                                                                const std::string& title);
    static engine::RefPtr<engine::Button> createButtonTransDebug(const engine::Vec2& pos);
    static engine::RefPtr<engine::Button> createButtonDebugLong(const engine::Vec2& pos,
                                                                const std::string& title);

    // --- toggle of the settings look.
    static engine::RefPtr<MMToggleButton> createToggleButtonConfig(const engine::Vec2& pos);

    // --- enable helpers
    // Bright (or the engine's dim look) and touchable together.
    static void buttonSetEnable(engine::Widget* b, bool on);
    // Touchable, tinted c when off and white when on; brightness untouched.
    static void buttonSetEnableManual(engine::Widget* b, bool on, const engine::Color3B& c);

    // --- the game's press handling in one call: the tap sparkle at the
    // button's position in its parent on touch-began; on touch-ended the
    // button sound (when withSound) and then onPress. With guardSec above 0
    // further presses are ignored until that long after one was taken.
    using ButtonPressCallback = std::function<void(engine::Ref* sender)>;
    static void addButtonTouchHandler(engine::Widget* b, ButtonPressCallback onPress, bool withSound = true,
                                      float guardSec = 0);

private:
    static engine::RefPtr<engine::Button> createTextButton(const engine::Vec2& pos, const std::string& title,
                                                           const char* normal, const char* pressed,
                                                           float size, const engine::Color3B& colour);
    static engine::RefPtr<engine::Button> createIconButton(const engine::Vec2& pos, const std::string& normal,
                                                           const std::string& pressed = "",
                                                           const std::string& disabled = "");
};
