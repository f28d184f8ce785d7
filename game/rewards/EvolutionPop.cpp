/*
 * Builds a stage popup, reveals its parts on a timeline and gives gems for a watched video or a
 * share. init() sets up the base, the events and the percentage; init(newStage) must follow, and
 * it adds the parts to the popup picture, hidden or transparent. endShowPopup then starts the
 * reveal. A press on the video button goes through checkShowMovie, and the result comes back as a
 * custom event to movieComplete. Both rewards end in giveGems, which saves first and asks for the
 * item-received popup after a delay. videoGuard blocks repeated presses, while moviePending
 * matches a result to a video started here.
 */
#include "game/rewards/EvolutionPop.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/action/ActionTint.h"
#include "engine/scene/Director.h"
#include "engine/ui/MessageBox.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/rewards/GetPop.h"
#include "game/rewards/GetPopRequest.h"
#include "game/story/StoryImage.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/ParticleController.h"

using namespace engine;

namespace {

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

} // namespace

EvolutionPop::EvolutionPop() = default;

EvolutionPop::~EvolutionPop()
{
    // The handlers capture this, so they must not outlive the popup.
    removeCustomEvent();
}

bool EvolutionPop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initCustomEvent();
    const GameDM* dm = InitScene::sharedInstance()->gameDM.get();
    // Read once, here; initPerText prints this copy, so later progress does not change the label.
    // Without game data it stays 0.
    completion = dm ? dm->getCmpPer() : 0;
    return true;
}

void EvolutionPop::init(int newStage)
{
    stage = newStage;
    // Must come first: the later steps add their parts to the picture made here and do nothing
    // when there is none.
    initPopup();
    initPerText();
    initDescriptionText();
    initImage(stage);
    initMenu();
}

void EvolutionPop::initCustomEvent()
{
    removeCustomEvent();
    listeners_.add(CUSTOM_EVENT_MOVIE_COMPLETE_EVOLUTION_POP,
                   [this](EventCustom* e) { movieComplete(e->getUserData().asBool()); });
    listeners_.add(CUSTOM_EVENT_TWITTER_COMPLETE_EVOLUTION,
                   [this](EventCustom* e) { callbeckTwitter(e->getUserData().asBool()); });
}

// Only this popup's own listeners: the screen below may hear the same names.
void EvolutionPop::removeCustomEvent()
{
    listeners_.clear();
}

// Finds a part by its tag at the moment of use, so no pointers to children are kept. Returns null
// when the picture or the part is missing, and callers have to allow for that.
Node* EvolutionPop::pictureChild(int tag) const
{
    Sprite* picture = getPopup();
    return picture ? picture->getChildByTag(tag) : nullptr;
}

void EvolutionPop::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void EvolutionPop::initPerText()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    // Anchored at its right edge, so 5% and 100% both end 275 right of the centre and longer
    // numbers grow to the left.
    auto label =
        MMUI::createLabelCV(TextFormat::fill("%d%%", completion), Vec2(cx + PER_X, PER_Y), FONT_SIZE_PER,
                            ParamLoader::getFontName(), COLOR_POPUP_TEXT, Vec2(1.0f, 0.5f), Size(),
                            TextHAlignment::CENTER, TextVAlignment::CENTER);
    if (!label) return;
    label->setVisible(false);
    picture->addChild(label, Z_PER, TAG_PER);
}

void EvolutionPop::initDescriptionText()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    const std::string font = ParamLoader::getFontName();
    if (auto label = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_DESCRIPTION), Vec2(cx, DESCRIPTION_Y),
                                         FONT_SIZE_DESCRIPTION, font, COLOR_POPUP_TEXT, Vec2(0.5f, 0.5f),
                                         Size(DESCRIPTION_W, DESCRIPTION_H), TextHAlignment::CENTER,
                                         TextVAlignment::CENTER)) {
        // Transparent rather than hidden, because a FadeIn brings it up; the percentage and the
        // note are hidden and simply switched on when that fade ends.
        label->setOpacity(0);
        picture->addChild(label, Z_DESCRIPTION, TAG_DESCRIPTION);
    }
    if (auto label = MMUI::createLabelCV(
            ParamLoader::getParamText(TEXT_NOTE), Vec2(cx, NOTE_Y), FONT_SIZE_NOTE, font, COLOR_NOTE_TEXT,
            Vec2(0.5f, 0.5f), Size(NOTE_W, NOTE_H), TextHAlignment::CENTER, TextVAlignment::CENTER)) {
        label->setVisible(false);
        picture->addChild(label, Z_NOTE, TAG_NOTE);
    }
}

void EvolutionPop::initImage(int n)
{
    Sprite* picture = getPopup();
    if (!picture) return;
    RefPtr<StoryImage> image = engine::makeRef<StoryImage>();
    if (!image || !image->init(StoryImage::TYPE_EVOLUTION)) return;
    image->show(n);
    // Starts transparent for startImageFadeIn in startShowContents.
    image->setImageOpacity(0);
    picture->addChild(image, Z_IMAGE, TAG_IMAGE);
}

void EvolutionPop::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;

    if (auto movie = MMUI::createButtonMovieL(Vec2(cx, MOVIE_Y))) {
        movie->setVisible(false);
        // The start of a touch only draws the sparkle; the video starts on release. The guard
        // drops before checkShowMovie so that a second release does nothing, and it is raised
        // again if there is no video or the video is not watched.
        movie->addTouchEventListener([this, cx](Ref*, Widget::TouchEventType type) {
            if (isClosing()) return;
            if (type == Widget::TouchEventType::BEGAN) {
                if (Sprite* p = getPopup())
                    ParticleController::tapIcon(p, Vec2(cx + MOVIE_SPARKLE_X, MOVIE_Y));
                return;
            }
            if (type != Widget::TouchEventType::ENDED || !videoGuard) return;
            videoGuard = false;
            InitScene* root = InitScene::sharedInstance();
            if (root->audioEngine) root->audioEngine->seButton();
            checkShowMovie();
        });
        picture->addChild(movie, Z_MOVIE, TAG_MOVIE);
    }

    Button* close = addCloseButton(
        [this] {
            AdController::hideNativeAd(NATIVE_AD_PLACE);
            closePopup();
        },
        Z_CLOSE, TAG_CLOSE);
    // Hidden until showCloseButtonAction brings it in from endShowPopup.
    if (close) close->setVisible(false);
}

void EvolutionPop::endShowPopup()
{
    if (AdController::checkShowNative()) AdController::showNativeAd(NATIVE_AD_PLACE);
    startShowContents();
    // showMainButton adds 0.2 s of its own, so 2.2 - 0.2 is passed to make the button appear at
    // 2.2 s. It finishes growing at 2.7 s, just as the close button is due, and settles at 2.9 s.
    showMainButton(MOVIE_SHOW_DELAY - 0.2f);
    showCloseButtonAction(CLOSE_SHOW_DELAY, false, TAG_CLOSE);
}

void EvolutionPop::startShowContents()
{
    if (auto* image = dynamic_cast<StoryImage*>(pictureChild(TAG_IMAGE)))
        image->startImageFadeIn(IMAGE_FADE_TIME);
    if (Node* description = pictureChild(TAG_DESCRIPTION)) {
        // With a 1.5 s delay and a 2 s fade, the percentage and the note appear 3.5 s after the
        // popup has opened. They are looked up only then, and a missing one is skipped.
        description->runAction(Sequence::create(DelayTime::create(DESCRIPTION_DELAY),
                                                FadeIn::create(DESCRIPTION_FADE_TIME),
                                                CallFunc::create([this] {
                                                    if (Node* per = pictureChild(TAG_PER))
                                                        per->setVisible(true);
                                                    if (Node* note = pictureChild(TAG_NOTE))
                                                        note->setVisible(true);
                                                })));
    }
    const std::string sound = ParamLoader::getStageParam(STAGE_PARAM_SOUND, 1);
    InitScene* root = InitScene::sharedInstance();
    // An empty table entry means no sound; otherwise the entry is a file name without its
    // extension.
    if (!sound.empty() && root->audioEngine) root->audioEngine->seEsa(sound + ".mp3");
}

void EvolutionPop::showMainButton(float delay)
{
    Node* movie = pictureChild(TAG_MOVIE);
    if (!movie) return;
    movie->runAction(Sequence::create(DelayTime::create(delay + 0.2f), Show::create(),
                                      ScaleTo::create(MOVIE_GROW_TIME, MOVIE_GROW_SCALE),
                                      ScaleTo::create(MOVIE_SETTLE_TIME, 1.0f)));
}

void EvolutionPop::setMenuEnabled(bool on)
{
    MMUI::buttonSetEnableManual(dynamic_cast<Widget*>(pictureChild(TAG_MOVIE)), on, COLOR_MOVIE_DISABLED);
}

void EvolutionPop::checkShowMovie()
{
    if (!AdController::checkShowMovie()) {
        MessageBox::show(ParamLoader::getParamText(TEXT_NO_MOVIE), "");
        // Raised again so the player can try later; without this the button would stay dead after
        // one failed try.
        videoGuard = true;
        return;
    }
    // Both visitors are sent away before the video starts.
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_INFOCHARA_SHOW_CANCEL);
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_ADCHARA_SHOW_CANCEL);
    // Set before the video is requested, because movieComplete drops any result that arrives while
    // this is false.
    moviePending = true;
    AdController::showMovie(CUSTOM_EVENT_MOVIE_COMPLETE_EVOLUTION_POP);
    setMenuEnabled(false);
}

void EvolutionPop::movieComplete(bool watched)
{
    if (!moviePending) return;
    // Used up before the closing check, so a result that comes too late is spent as well.
    moviePending = false;
    if (isClosing()) return;
    if (watched) {
        // The button stays disabled and the guard stays down after a paid video, so this popup
        // starts no second one.
        giveGems(ITEM_NUM_MOVIE_RECOVERY, true, GET_POP_DELAY_MOVIE);
        return;
    }
    setMenuEnabled(true);
    videoGuard = true;
}

void EvolutionPop::callbeckTwitter(bool posted)
{
    if (isClosing() || !posted) return;
    // A share that pays also switches the video button off.
    setMenuEnabled(false);
    giveGems(ITEM_NUM_POST_TWITTER, false, GET_POP_DELAY_TWITTER);
}

void EvolutionPop::giveGems(int count, bool video, float delay)
{
    InitScene* root = InitScene::sharedInstance();
    if (GameDM* dm = root->gameDM.get()) {
        // Credited and saved at once, before the delayed popup, which only displays the reward.
        // Closing early therefore does not cost the player the gems.
        dm->addItemGem(count);
        dm->saveSubData();
    }
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION);
    scheduleOnce([this, video](float) { showGetPopup(video); }, delay, "showGetPopup");
}

void EvolutionPop::showGetPopup(bool video)
{
    GetPopRequest request;
    request.itemType = GetPop::ITEM_TYPE_GEM;
    // GetPop puts its title only on the movie scene, so a share passes the payment scene and shows
    // none.
    request.sceneType = video ? GetPop::SCENE_TYPE_MOVIE : GetPop::SCENE_TYPE_PAYMENT;
    request.closeKind = GetPopRequest::CLOSE_KIND_EVOLUTION;
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_POP_GET_OPEN, request.toValue());
}

void EvolutionPop::closePopupForce()
{
    closePopup();
}
