// The game's named buttons: text buttons on the shared button art with the
// font of the current language, icon buttons, and the developer buttons.
#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUI.h"

#include <cstdio>

using engine::Button;
using engine::Color3B;
using engine::RefPtr;
using engine::Vec2;

namespace {
// Title sizes of the two developer button pictures; the long picture takes the larger one.
constexpr float kDebugTitleSize = 20;
constexpr float kDebugLongTitleSize = 25;
// Distance of the popup close button from the picture's top-right corner.
constexpr float kPopCloseInset = 30;
} // namespace

// Shared path of all the text buttons below. The pressed picture is passed a second time as the
// disabled one, so a disabled button looks like a held one without the zoom. Pass "" when there is
// no such picture, never a null pointer: both names are turned into std::string, which must not be
// built from null.
RefPtr<Button> MMUI::createTextButton(const Vec2& pos, const std::string& title, const char* normal,
                                      const char* pressed, float size, const Color3B& colour)
{
    RefPtr<Button> b = createButtonWithText(pos, RES_TYPE_PLIST, normal, pressed, pressed, title,
                                            ParamLoader::getFontName(), size, colour);
    // The zoom setters below need a button, so an empty result goes back to the caller as it is.
    if (!b) return b;
    b->setPressedActionEnabled(true);
    // The scale is an offset from full size: 1 + (-0.1) = 0.9. It is set here because
    // createButtonWithText is also used by the developer buttons, which have no press zoom.
    b->setZoomScale(ZOOM_SCALE_PRESS);
    return b;
}

// Shared path of the frame-based icon buttons. Most callers name the normal picture alone; the
// other two names then stay empty, the normal picture serves every state and the zoom from
// createButtonCQ is what shows the press.
RefPtr<Button> MMUI::createIconButton(const Vec2& pos, const std::string& normal, const std::string& pressed,
                                      const std::string& disabled)
{
    return createButtonCQ(pos, RES_TYPE_PLIST, normal, pressed, disabled);
}

// ------------------------------------------------------------------ text buttons

RefPtr<Button> MMUI::createButtonSmall(const Vec2& pos, const std::string& title)
{
    return createTextButton(pos, title, "btn_s_on.png", "btn_s_off.png", SIZE_BTN_FONT,
                            COLOR_GENERAL_BTN_S_TEXT);
}

RefPtr<Button> MMUI::createButtonLarge(const Vec2& pos, const std::string& title)
{
    return createTextButton(pos, title, "btn_l_on.png", "btn_l_off.png", SIZE_BTN_FONT,
                            COLOR_GENERAL_BTN_L_TEXT);
}

// Has its own normal picture but shares btn_s_off.png with createButtonSmall and
// createButtonBuySmall, so the three differ only in title colour and text once pressed or
// disabled. A change to that frame reaches all of them.
RefPtr<Button> MMUI::createButtonMovieSmall(const Vec2& pos, const std::string& title)
{
    return createTextButton(pos, title, "btn_s_move.png", "btn_s_off.png", SIZE_BTN_FONT,
                            COLOR_GENERAL_BTN_MOVIE_TEXT);
}

// The large buttons share btn_l_off.png in the same way, across the plain, movie and buy kinds.
RefPtr<Button> MMUI::createButtonMovieLarge(const Vec2& pos, const std::string& title)
{
    return createTextButton(pos, title, "btn_l_move.png", "btn_l_off.png", SIZE_BTN_FONT,
                            COLOR_GENERAL_BTN_MOVIE_TEXT);
}

RefPtr<Button> MMUI::createButtonBuySmall(const Vec2& pos, const std::string& title)
{
    return createTextButton(pos, title, "btn_s_buy.png", "btn_s_off.png", SIZE_BTN_FONT,
                            COLOR_GENERAL_BTN_BUY_TEXT);
}

RefPtr<Button> MMUI::createButtonBuyLarge(const Vec2& pos, const std::string& title)
{
    return createTextButton(pos, title, "btn_l_buy.png", "btn_l_off.png", SIZE_BTN_FONT,
                            COLOR_GENERAL_BTN_BUY_TEXT);
}

RefPtr<Button> MMUI::createButtonEnd(const Vec2& pos, const std::string& title)
{
    return createTextButton(pos, title, "btn_end.png", "btn_end_off.png", SIZE_BTN_FONT, COLOR_QA_BTN_TEXT);
}

// No pressed picture is given, so the normal one also stands for pressed and disabled. This is the
// one text button whose title does not use SIZE_BTN_FONT.
RefPtr<Button> MMUI::createButtonAnswer(const Vec2& pos, const std::string& title)
{
    return createTextButton(pos, title, "btn_answer.png", "", FONT_SIZE_QA_ANSWER, COLOR_QA_BTN_TEXT);
}

RefPtr<Button> MMUI::createButtonStorySmall(const Vec2& pos, const std::string& title)
{
    return createTextButton(pos, title, "btn_story_on.png", "btn_story_off.png", SIZE_BTN_FONT,
                            COLOR_STORY_BTN_TEXT);
}

RefPtr<Button> MMUI::createButtonStoryLarge(const Vec2& pos, const std::string& title)
{
    return createTextButton(pos, title, "btn_story_l_on.png", "btn_story_l_off.png", SIZE_BTN_FONT,
                            COLOR_STORY_BTN_TEXT);
}

// Takes the title colour of createButtonLarge but has no off picture: a disabled button keeps the
// gacha art, so a caller that needs it to look disabled must show that in another way, such as
// buttonSetEnable.
RefPtr<Button> MMUI::createButtonGacha(const Vec2& pos, const std::string& title)
{
    return createTextButton(pos, title, "btn_l_gacha.png", "", SIZE_BTN_FONT, COLOR_GENERAL_BTN_L_TEXT);
}

// ------------------------------------------------------------------ icon buttons

RefPtr<Button> MMUI::createButtonMenuHelp(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_menu_help.png");
}
RefPtr<Button> MMUI::createButtonMenuSetting(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_menu_set.png");
}
RefPtr<Button> MMUI::createButtonMenuShare(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_menu_share.png");
}
RefPtr<Button> MMUI::createButtonMenuReview(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_menu_review.png");
}
RefPtr<Button> MMUI::createButtonMenuApp(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_menu_app.png");
}
RefPtr<Button> MMUI::createButtonMenuSpecial(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_menu_sc.png");
}
RefPtr<Button> MMUI::createButtonMenuTwitter(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_menu_tw.png");
}
RefPtr<Button> MMUI::createButtonMenuWeibo(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_menu_weibo.png");
}
RefPtr<Button> MMUI::createButtonMainMenuEXPL(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_exp.png");
}
RefPtr<Button> MMUI::createButtonMainMenuGacha(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_gacha.png");
}
// Draws main_ui_item.png, while main_ui_shopitem.png belongs to createButtonBaloonPlus; keep the
// two apart when renaming frames.
RefPtr<Button> MMUI::createButtonMainMenuShop(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_item.png");
}
RefPtr<Button> MMUI::createButtonMainMenuDress(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_dress.png");
}
RefPtr<Button> MMUI::createButtonMainMenuData(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_data.png");
}
RefPtr<Button> MMUI::createButtonTextLeft(const Vec2& pos)
{
    return createIconButton(pos, "pb_btn_left.png");
}
RefPtr<Button> MMUI::createButtonTextRight(const Vec2& pos)
{
    return createIconButton(pos, "pb_btn_right.png");
}
// Uses the same arrow frames as createButtonTextLeft and createButtonTextRight, so new art for the
// popup arrows changes the text arrows too unless the names are split.
RefPtr<Button> MMUI::createButtonPopLeft(const Vec2& pos)
{
    return createIconButton(pos, "pb_btn_left.png");
}
RefPtr<Button> MMUI::createButtonPopRight(const Vec2& pos)
{
    return createIconButton(pos, "pb_btn_right.png");
}
RefPtr<Button> MMUI::createButtonPopClose(const Vec2& pos)
{
    return createIconButton(pos, "pb_close.png");
}

RefPtr<Button> MMUI::createButtonPopClose(engine::Node* picture)
{
    // Without a picture the position stays at the Vec2 default and a button is still made, so the
    // caller gets the same kind of result either way.
    Vec2 pos;
    if (picture) {
        const engine::Size s = picture->getContentSize();
        // A picture of 600 x 400 gives (570, 370). The point is measured from the content size, so
        // it fits only when the button is added as a child of that picture; the caller does the
        // adding.
        pos = Vec2(s.width - kPopCloseInset, s.height - kPopCloseInset);
    }
    return createButtonPopClose(pos);
}

RefPtr<Button> MMUI::createButtonShareL(const Vec2& pos)
{
    return createIconButton(pos, "pb_l_share.png");
}
RefPtr<Button> MMUI::createButtonMovieL(const Vec2& pos)
{
    return createIconButton(pos, "pb_l_movie.png");
}
RefPtr<Button> MMUI::createButtonTwitterL(const Vec2& pos)
{
    return createIconButton(pos, "pb_l_twitter.png");
}
RefPtr<Button> MMUI::createButtonTwitterS(const Vec2& pos)
{
    return createIconButton(pos, "pb_s_twitter.png");
}
RefPtr<Button> MMUI::createButtonWeiboL(const Vec2& pos)
{
    return createIconButton(pos, "pb_l_weibo.png");
}
RefPtr<Button> MMUI::createButtonBaloonPlus(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_shopitem.png");
}

// Unlike the single-picture icons this one has an off frame, used for both pressed and disabled,
// so a talk button that cannot be used is told apart by its picture.
RefPtr<Button> MMUI::createButtonTalk(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_talk.png", "main_ui_talk_off.png", "main_ui_talk_off.png");
}

RefPtr<Button> MMUI::createButtonLang(const Vec2& pos)
{
    return createIconButton(pos, "title_language.png");
}
RefPtr<Button> MMUI::createButtonTitleICloud(const Vec2& pos)
{
    return createIconButton(pos, "title_data.png");
}
RefPtr<Button> MMUI::createButtonEmoAtt(const Vec2& pos)
{
    return createIconButton(pos, "main_ui_item_attention.png");
}

RefPtr<Button> MMUI::createButtonUpdateInfo(const Vec2& pos, int n)
{
    char name[32];
    // At least two digits: 3 gives banner03.png, 12 gives banner12.png and 100 gives
    // banner100.png. Even the longest int needs 22 bytes with the final zero, so the name always
    // fits in 32.
    std::snprintf(name, sizeof name, "banner%02d.png", n);
    return createIconButton(pos, name);
}

// The same frame is named for all three states, so the picture never changes and the zoom alone
// marks a press.
RefPtr<Button> MMUI::createButtonTitleFukidashi(const Vec2& pos)
{
    return createIconButton(pos, "sp_fukidashi.png", "sp_fukidashi.png", "sp_fukidashi.png");
}

std::string MMUI::getPrivacypolicyPicture()
{
    // The language is looked up on each call, so a button takes the picture of the language in
    // force when it is made; after a language change it has to be made again.
    return getLocalizedPictureName("privacypolicy", getLocaLizedLanguageWithDB());
}

RefPtr<Button> MMUI::createButtonPrivacypolicy(const Vec2& pos)
{
    // Goes to createButtonCQ directly because createIconButton is fixed to atlas frames and this
    // picture is a file. The press zoom is the same.
    return createButtonCQ(pos, RES_TYPE_LOCAL, getPrivacypolicyPicture(), "", "");
}

RefPtr<Button> MMUI::createButtonReturn(const Vec2& pos)
{
    return createIconButton(pos, "gacha_ui_back.png");
}

// ------------------------------------------------------------------ talk-window buttons

RefPtr<Button> MMUI::createButtonTextSkip(const Vec2& pos)
{
    // Made with plain createButton, so the press shows by the change to the off frame and not by
    // zoom. With no disabled picture, the normal one stands in.
    return createButton(pos, RES_TYPE_PLIST, "talk_03.png", "talk_03_off.png", "");
}

RefPtr<Button> MMUI::createButtonTextClose(const Vec2& pos)
{
    return createButton(pos, RES_TYPE_PLIST, "talk_02.png", "talk_02_off.png", "");
}

// ------------------------------------------------------------------ developer buttons

RefPtr<Button> MMUI::createButtonDebug(const Vec2& pos, const std::string& title, float size,
                                       const std::string& font, const Color3B& colour)
{
    // Loads a picture file rather than a frame, so the button does not depend on an atlas being
    // loaded. One picture serves all states.
    return createButtonWithText(pos, RES_TYPE_LOCAL, "btn_debug001.png", "", "", title, font, size, colour);
}

RefPtr<Button> MMUI::createButtonDebugText(const Vec2& pos, const std::string& title)
{
    return createButtonDebug(pos, title, kDebugTitleSize, "", Color3B::black());
}

RefPtr<Button> MMUI::createButtonTransDebug(const Vec2& pos)
{
    // The fixed title is the Japanese word for debug; size, font and colour come from
    // createButtonDebugText.
    return createButtonDebugText(pos, "デバッグ");
}

RefPtr<Button> MMUI::createButtonDebugLong(const Vec2& pos, const std::string& title)
{
    // Repeats the call of createButtonDebug instead of using it, because that method is tied to
    // the short picture.
    return createButtonWithText(pos, RES_TYPE_LOCAL, "btn_debug_long.png", "", "", title, "",
                                kDebugLongTitleSize, Color3B::black());
}
