/*
 * Builds the title screen at once but takes no start touch until a delayed action sets startFlag.
 * From then on a touch either opens the update popup, when it lands on the character, or clears
 * the flag and moves on to the main scene. Children are found again by their tags, which lets the
 * picture be swapped in place and keeps tagged popups from opening twice. UPDATE_INFO_ENABLED
 * decides both whether the character is made and whether music is started and stopped here.
 */
#include "game/front/TitleLayer.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTint.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/InitScene.h"
#include "game/frame/NativeExt.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/frame/TransScenes.h"
#include "game/front/ICloudPop.h"
#include "game/front/LangPopup.h"
#include "game/front/PrivacyPolicyPopup.h"
#include "game/front/TitleChara.h"
#include "game/front/UpdateInfoPopup.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"
#include "game/toolkit/ParticleController.h"

using engine::Director;
using engine::Vec2;

namespace {

engine::Size visibleSize()
{
    return Director::getInstance()->getVisibleSize();
}

} // namespace

std::string TitleLayer::getTitleImageName(LOCALIZE_LANG lang, bool tall)
{
    return getLocalizedPictureName(tall ? "title-tall-x" : "title-and", lang);
}

// Compares the whole frame, not the visible area. A 1080 x 2400 frame gives 0.45 and is tall; 1080
// x 1920 gives 0.5625 and is not, nor is exactly 0.5. A zero height counts as not tall and avoids
// the division.
bool TitleLayer::isTallFrame()
{
    const engine::Size frame = Director::getInstance()->getFrameSize();
    return frame.height > 0 && frame.width / frame.height < 0.5f;
}

TitleLayer::TitleLayer() = default;
TitleLayer::~TitleLayer() = default;

bool TitleLayer::init()
{
    if (!MMBaseLayer::init()) return false;
    initTouch();
    setTitleImage(getLocaLizedLanguageWithDB());
    setMenu();
    showVersionText();
    showTitleChara();
    playBGM();
    // The flag, the start text and the ad controller's delay all begin together after
    // TIME_START_DELAY, so touches are not accepted before the text has been asked for.
    runAction(engine::Sequence::create(engine::DelayTime::create(TIME_START_DELAY),
                                       engine::CallFunc::create([this] {
                                           startFlag = true;
                                           showStartText();
                                           AdController::initDelay();
                                       })));
    return true;
}

// Serves both the first build and a later language change. An existing sprite only gets a new
// picture and keeps its place and tag; a new one is made at the bottom centre, and only that one
// is added as a child.
void TitleLayer::setTitleImage(LOCALIZE_LANG lang)
{
    const bool tall = isTallFrame();
    const std::string name = getTitleImageName(lang, tall);
    const engine::Size vs = visibleSize();
    auto* sprite = dynamic_cast<engine::Sprite*>(getChildByTag(TAG_TITLE_IMAGE));
    engine::RefPtr<engine::Sprite> made;
    if (sprite) {
        MMUtil::replaceSprite(sprite, name);
    } else {
        made = MMUI::createSprite(name, Vec2(vs.width / 2, 0), Vec2(0.5f, 0));
        sprite = made.get();
    }
    if (!sprite) return;
    const engine::Size pic = sprite->getContentSize();
    // A tall frame fits the picture to the width, any other to the height: a picture 1280 wide in
    // a visible width of 640 gets scale 0.5. The other side may overrun or fall short. With the
    // anchor at the bottom centre, a difference in height shows at the top and one in width is
    // split evenly between the sides. The scale is worked out anew after a swap, since the new
    // picture may differ in size.
    if (tall && pic.width > 0)
        sprite->setScale(vs.width / pic.width);
    else if (!tall && pic.height > 0)
        sprite->setScale(vs.height / pic.height);
    if (made) addChild(made, Z_TITLE_IMAGE, TAG_TITLE_IMAGE);
}

void TitleLayer::setMenu()
{
    const Vec2 pos(visibleSize().width / 2, PRIVACY_BUTTON_Y);
    auto button = MMUI::createButtonPrivacypolicy(pos);
    if (!button) return;
    // The position is copied into the listener because it is used long after this method has
    // returned.
    button->addTouchEventListener([this, pos](engine::Ref*, engine::Widget::TouchEventType type) {
        if (type != engine::Widget::TouchEventType::ENDED) return;
        if (AudioEngineMN* se = InitScene::sound()) se->seButton();
        ParticleController::tapIcon(this, pos);
        showPrivacyPolicyPopup();
    });
    addChild(button, Z_PRIVACY_BUTTON, TAG_PRIVACY_BUTTON);
}

void TitleLayer::showVersionText()
{
    const engine::Size vs = visibleSize();
    auto label =
        MMUI::createLabelTTFOutline("v " + NativeExt::NativeLink::getVersion(),
                                    Vec2(vs.width / 2 + VERSION_X, VERSION_Y), FONT_SIZE_VERSION, FONT_TITLE,
                                    COLOR_TITLE_START, COLOR_TITLE_START_OUTLINE, SIZE_OUTLINE_TITLE_START);
    if (label) addChild(label, Z_VERSION_TEXT, TAG_VERSION_TEXT);
}

void TitleLayer::showTitleChara()
{
    if (!UPDATE_INFO_ENABLED) return;
    engine::RefPtr<TitleChara> chara = engine::makeRef<TitleChara>();
    if (!chara) return;
    chara->fukidashiCallback = [this] { tapFukidashiCallback(); };
    addChild(chara, Z_TITLE_CHARA, TAG_TITLE_CHARA);
}

void TitleLayer::playBGM()
{
    if (!UPDATE_INFO_ENABLED) return;
    // The track is the one set for stage 1; an empty name leaves the title silent. The parameter
    // holds the name without its ending, so "abc" would play "abc.mp3".
    const std::string name = ParamLoader::getStageParam(STAGE_PARAM_BGM, 1);
    if (name.empty()) return;
    if (AudioEngineMN* se = InitScene::sound()) se->playBGMCV(TextFormat::fill("%s.mp3", name), true);
}

void TitleLayer::showStartText()
{
    // Both the delayed action and showStart come here, and this check keeps a second label from
    // being laid over the first.
    if (getChildByTag(TAG_START_TEXT)) return;
    const engine::Size vs = visibleSize();
    auto label = MMUI::createLabelTTFOutline(
        TXT_TITLE_START, Vec2(vs.width / 2, vs.height / 2 + H_TITLE_START), FONT_SIZE_START, FONT_TITLE,
        COLOR_TITLE_START, COLOR_TITLE_START_OUTLINE, SIZE_OUTLINE_TITLE_START);
    if (!label) return;
    addChild(label, Z_START_TEXT, TAG_START_TEXT);
    // One blink is a fade in followed by a fade out, so it lasts twice TIME_START_BLINK and
    // repeats for as long as the label runs its actions.
    auto blink = engine::Sequence::create(engine::FadeIn::create(TIME_START_BLINK),
                                          engine::FadeOut::create(TIME_START_BLINK));
    label->runAction(engine::RepeatForever::create(blink));
}

// Does at once what the delayed action in init does later.
void TitleLayer::showStart()
{
    startFlag = true;
    showStartText();
    AdController::initDelay();
}

void TitleLayer::transSene()
{
    if (TransScenes* nav = InitScene::sharedInstance()->transScenes.get()) nav->initMainScene();
}

void TitleLayer::initBackLayer() {}

bool TitleLayer::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    // Returning false leaves the touch unclaimed, so this layer gets no further events for it.
    if (!startFlag) return false;
    const Vec2 point = touch->getLocation();
    // The touch location is in world space, while the effect is added to this layer and needs the
    // layer's own space.
    ParticleController::tapIcon(this, convertToNodeSpace(point));

    auto* chara = dynamic_cast<TitleChara*>(getChildByTag(TAG_TITLE_CHARA));
    if (chara && chara->isCharaTap(chara->convertToNodeSpace(point))) {
        if (AudioEngineMN* se = InitScene::sound()) se->seButton();
        showUpdateInfoPop();
        return true;
    }
    // Cleared before the scene change begins, so a second touch during the change cannot start it
    // again.
    startFlag = false;
    // Stops the music under the same switch that let playBGM start it.
    if (UPDATE_INFO_ENABLED)
        if (AudioEngineMN* se = InitScene::sound()) se->stopBgm();
    transSene();
    return true;
}

void TitleLayer::showPrivacyPolicyPopup()
{
    // The tag marks a popup that is still on the layer; while it is there, another tap on the
    // button opens nothing.
    if (getChildByTag(TAG_PRIVACY_POPUP)) return;
    engine::RefPtr<PrivacyPolicyPopup> popup = engine::makeRef<PrivacyPolicyPopup>();
    if (!popup) return;
    addChild(popup, Z_POPUP, TAG_PRIVACY_POPUP);
    popup->startShowPopup();
}

void TitleLayer::showUpdateInfoPop()
{
    engine::RefPtr<UpdateInfoPopup> popup = engine::makeRef<UpdateInfoPopup>();
    if (!popup) return;
    addChild(popup, Z_POPUP);
    popup->startShowPopup();
}

void TitleLayer::tapFukidashiCallback()
{
    showUpdateInfoPop();
}

void TitleLayer::showLangPop()
{
    if (getChildByTag(TAG_LANG_POPUP)) return;
    engine::RefPtr<LangPopup> popup = engine::makeRef<LangPopup>();
    if (!popup) return;
    // The handler is set before the popup is shown, so it is in place however soon the popup
    // closes.
    popup->closeCallback = [this](int result) { closeLangPopup(result); };
    addChild(popup, Z_POPUP, TAG_LANG_POPUP);
    popup->startShowPopup();
}

void TitleLayer::showICloudPop()
{
    if (getChildByTag(TAG_ICLOUD_POPUP)) return;
    engine::RefPtr<ICloudPop> popup = engine::makeRef<ICloudPop>();
    if (!popup) return;
    // Shares the language popup's close handler, so the title picture and the button are refreshed
    // after this popup too.
    popup->closeCallback = [this](int result) { closeLangPopup(result); };
    addChild(popup, Z_POPUP, TAG_ICLOUD_POPUP);
    popup->startShowPopup();
}

// The result is ignored: the current language is looked up again on any close, so closing without
// a change just loads the same pictures once more.
void TitleLayer::closeLangPopup(int)
{
    setTitleImage(getLocaLizedLanguageWithDB());
    // The privacy-policy button's words follow the new language too.
    if (auto* button = dynamic_cast<engine::Button*>(getChildByTag(TAG_PRIVACY_BUTTON)))
        button->loadTextureNormal(MMUI::getPrivacypolicyPicture(), engine::Widget::TextureResType::LOCAL);
}
