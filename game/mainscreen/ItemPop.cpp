/*
 * Builds the bonus-stage popup and turns its buttons into one result code for the owner. init()
 * hangs pictures, text lines and buttons on the popup picture as tagged children, and
 * updateCount() later finds the gem label again by its tag. The buttons end in finish(), which
 * calls the owner's callback first and then starts the close. On the way to the bonus stage,
 * playPressed() takes the price through useGem() before it reports.
 */
#include "game/mainscreen/ItemPop.h"

#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"
#include "game/toolkit/ParticleController.h"

using namespace engine;

namespace {

void buttonSound()
{
    InitScene* root = InitScene::sharedInstance();
    if (root && root->audioEngine) root->audioEngine->seButton();
}

} // namespace

ItemPop::ItemPop() = default;
ItemPop::~ItemPop() = default;

bool ItemPop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
    initContents();
    initMenu();
    // initContents() creates the count label empty, so this must come after it; before that there
    // is no label to fill.
    updateCount();
    return true;
}

void ItemPop::initContents()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const Size ps = picture->getContentSize();
    const float cx = ps.width / 2;
    const std::string font = ParamLoader::getFontName();
    if (auto item = MMUI::createSprite(IMG_ITEM, Vec2(cx, ps.height / 2), Vec2(0.5f, 0.5f)))
        picture->addChild(item, Z_ITEM, TAG_ITEM);
    if (auto gem = MMUI::createSprite(IMG_GEM, Vec2(164, 448), Vec2(0.5f, 0.5f)))
        picture->addChild(gem, Z_GEM, TAG_GEM);
    struct Line {
        int tag;
        int text;
        float size;
        Color3B colour;
        Vec2 pos;
        Vec2 anchor;
    };
    const Line lines[] = {
        {TAG_TITLE, TEXT_TITLE, 40, COLOR_POPUP_TEXT, Vec2(cx, 678), Vec2(0.5f, 0.5f)},
        {TAG_TEXT1, TEXT_TEXT1, 30, COLOR_POPUP_ITEM_TEXT, Vec2(cx, 605), Vec2(0.5f, 0.5f)},
        {TAG_TEXT2, TEXT_TEXT2, 25, COLOR_POPUP_ITEM_TEXT, Vec2(cx, 566), Vec2(0.5f, 0.5f)},
        {TAG_GEM_NAME, TEXT_GEM, 30, COLOR_POPUP_ITEM_NAME_NUM, Vec2(270, 494), Vec2(0, 0.5f)},
    };
    for (const Line& l : lines)
        if (auto label = MMUI::createLabelCV(ParamLoader::getParamText(l.text), l.pos, l.size, font, l.colour,
                                             l.anchor))
            picture->addChild(label, Z_TEXT, l.tag);
    // Anchored at its right edge, so a longer number grows to the left and the end of the line
    // stays at x 633.
    if (auto count =
            MMUI::createLabelCV("", Vec2(633, 440), 30, font, COLOR_POPUP_ITEM_NAME_NUM, Vec2(1.0f, 0.5f)))
        picture->addChild(count, Z_TEXT, TAG_GEM_COUNT);
}

void ItemPop::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    addCloseButton([this] { finish(CALLBACK_TYPE_CLOSE); }, Z_BUTTON, TAG_CLOSE);
    const Vec2 buyPos(cx, 245);
    if (auto buy = MMUI::createButtonBuyLarge(buyPos, ParamLoader::getParamText(TEXT_BUY))) {
        buy->addTouchEventListener([this, buyPos](Ref*, Widget::TouchEventType type) {
            if (isClosing()) return;
            if (type == Widget::TouchEventType::BEGAN) ParticleController::tapIcon(getPopup(), buyPos);
            // The guard is shared with the play button and is not set back, so once either has
            // used it the other is refused for the life of this popup.
            if (type != Widget::TouchEventType::ENDED || !tapGuard_) return;
            tapGuard_ = false;
            buttonSound();
            finish(CALLBACK_TYPE_SHOP);
        });
        picture->addChild(buy, Z_BUTTON, TAG_BUY);
    }
    const Vec2 playPos(cx, 101);
    if (auto play = MMUI::createButtonLarge(playPos, ParamLoader::getParamText(TEXT_PLAY))) {
        play->addTouchEventListener([this, playPos](Ref*, Widget::TouchEventType type) {
            if (isClosing()) return;
            if (type == Widget::TouchEventType::BEGAN) ParticleController::tapIcon(getPopup(), playPos);
            if (type == Widget::TouchEventType::ENDED) playPressed();
        });
        picture->addChild(play, Z_BUTTON, TAG_PLAY);
    }
}

// The price is checked before the tap guard. A missing store counts as too few gems and also leads
// to the shop.
void ItemPop::playPressed()
{
    GameDM* dm = InitScene::store();
    if (!dm || dm->getItemGem() < ITEM_NUM_PLAY_BONUSSTAGE) {
        // Too few gems: to the shop, nothing spent.
        finish(CALLBACK_TYPE_SHOP);
        return;
    }
    if (!tapGuard_) return;
    tapGuard_ = false;
    // Gems are taken and saved before finish() reports, so the owner starts the bonus stage with
    // the price already paid.
    useGem(ITEM_NUM_PLAY_BONUSSTAGE);
    buttonSound();
    finish(CALLBACK_TYPE_BONUS);
}

// A result is reported only while the popup is not closing, whichever button asks. The callback
// runs before startClosePopup(), so the owner sees the popup still attached.
void ItemPop::finish(CALLBACK_TYPE type)
{
    if (isClosing()) return;
    if (callback) {
        auto cb = callback; // survives the callback replacing itself
        cb(type);
    }
    startClosePopup(type);
}

// Does nothing without the picture or its label; without a store the label shows 0.
void ItemPop::updateCount()
{
    Sprite* picture = getPopup();
    auto* label = picture ? dynamic_cast<Label*>(picture->getChildByTag(TAG_GEM_COUNT)) : nullptr;
    if (!label) return;
    const GameDM* dm = InitScene::store();
    label->setString(TextFormat::fill("%s %s",
                                      MMUtil::convertCommaSeparatedNumber(dm ? dm->getItemGem() : 0, 3),
                                      ParamLoader::getParamText(TEXT_UNIT)));
}

// The balance is not checked here: callers must first make sure that at least n gems are held, as
// playPressed() does. With 10 held and n = 3, -3 is added and 7 are saved.
void ItemPop::useGem(int n)
{
    GameDM* dm = InitScene::store();
    if (!dm) return;
    dm->addItemGem(-n);
    dm->saveSubData();
    updateCount();
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION);
}
