// The main screen: the one layer of the main scene, on which the whole
// raising loop runs. It builds and owns every child of the screen
// (backgrounds, heroine, food, gauge, menus, the event-picture layer),
// switches the game between running and stopped, routes touches, and takes
// the progression decisions when the gauge reports a mark: the stage's
// second story at the half mark, the evolution at the full mark, the
// branching question after the last normal stage and the ending after an
// extra stage. It is also the hub that turns the named requests of menus,
// popups and the platform into popups, pauses, resumes and scene changes.
//
// While a progression step, a story, the evolution, the branching question
// or any popup holds the screen, nothing resumes the game: startGame is a
// no-op until the step that holds it lets go. Otherwise a stray resume (a
// menu tap, a return from the background, a popup closing) would let food
// fill a gauge that is about to be reset.
#pragma once

#include "game/toolkit/MMBaseLayer.h"

#include "engine/event/CustomListenerGroup.h"

#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

class BackLayer;
class CharaMini;
class EsaController;
class ExpCounter;
class MenuLayer;
class UpperMenu;
class ReviewPopup;
class StoryImage;
class InfoCharaController;
class AdCharaController;

class MainLayer : public MMBaseLayer {
public:
    // How the screen was entered.
    enum FromType : int { FROM_TITLE = 0, FROM_OTHER = 1, FROM_ENDING = 2 };

    // Children, by tag and z-order.
    static constexpr int TAG_BACK = 0, Z_BACK = 10;
    static constexpr int TAG_FRONT = 1, Z_FRONT = 50;
    static constexpr int TAG_CHARA = 2, Z_CHARA = 30;
    static constexpr int TAG_MENU = 3, Z_MENU = 100;
    static constexpr int TAG_UPPER_MENU = 4, Z_UPPER_MENU = 60;
    static constexpr int TAG_ESA = 5, Z_ESA = 35;
    static constexpr int TAG_BONUS = 6, Z_BONUS = 500;
    static constexpr int TAG_STORY_IMAGE = 7, Z_STORY_IMAGE = 310;
    static constexpr int TAG_DEVICE_SHAKE = 8, Z_DEVICE_SHAKE = 1;
    static constexpr int TAG_INFO_CHARA = 10, Z_INFO_CHARA = 40;
    static constexpr int TAG_AD_CHARA = 11, Z_AD_CHARA = 20;
    static constexpr int TAG_STORY = 12, Z_STORY = 400;
    static constexpr int TAG_FORK = 14, Z_FORK = 410;
    static constexpr int TAG_EXP_COUNTER = 15, Z_EXP_COUNTER = 70;
    static constexpr int TAG_FLASH = 18, Z_FLASH = 300;
    static constexpr int TAG_EXPL_RECOVER = 19, Z_EXPL_RECOVER = 1000;
    static constexpr int TAG_LOGIN = 39, Z_LOGIN = -10;
    static constexpr int TAG_SHAKE_BOX = 40, Z_SHAKE_BOX = 999;
    static constexpr int TAG_SHAKE_LABEL = 41, Z_SHAKE_LABEL = 1000;
    // Popups.
    static constexpr int TAG_POP_DATABOOK = 20;
    static constexpr int TAG_POP_SETTING = 21;
    static constexpr int TAG_POP_HELP = 22;
    static constexpr int TAG_POP_SC = 23;
    static constexpr int TAG_POP_EVOLUTION = 24;
    static constexpr int TAG_POP_SHOP = 25;
    static constexpr int TAG_POP_REVIEW = 26;
    static constexpr int TAG_POP_ITEM = 28;
    static constexpr int TAG_POP_OWN_INST = 31;
    static constexpr int TAG_POP_OWN_AD = 32;
    static constexpr int TAG_POP_GET = 33;
    static constexpr int TAG_POP_UNLOCK = 34;
    static constexpr int TAG_POP_UNLOCK_RESULT = 35;
    static constexpr int TAG_POP_SERIES_WEB = 36;
    static constexpr int TAG_POP_LOGIN = 37;
    static constexpr int Z_POP = 1000;
    static constexpr int Z_POP_TOP = 1010;

    // Timings of the progression.
    static constexpr float TIME_MARK_CHECK = 0.2f;
    static constexpr float TIME_FLASH_WAIT = 0.7f;
    static constexpr float TIME_FLASH_IN = 0.7f;
    static constexpr float TIME_FLASH_HOLD = 1.0f;
    static constexpr float TIME_FLASH_OUT = 0.2f;
    static constexpr float TIME_REPLACE_STAGE = 2.0f;

    // One request the main screen hears and what it does with it.
    struct CustomEventBinding {
        const char* name;
        void (*handler)(MainLayer& screen, engine::EventCustom* event);
    };
    // The 26 requests the main screen listens to, in registration order: one
    // row each, so that a name cannot end up bound to another's handler.
    static std::span<const CustomEventBinding> customEvents();
    static const std::vector<std::string>& customEventNames();

    MainLayer();
    ~MainLayer() override;
    bool init() override;
    bool init(int fromType);
    std::string getDescription() const override { return "MainLayer"; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- running and stopped
    void checkStart();
    // The gauge's mark (2 half, 3 full) whose story or evolution is still
    // owed at start-up; 0 when none.
    int pendingMark() const;
    void startGame();
    void stopGame();
    // A progression step, a story, the branching question or a popup holds the screen.
    bool isScreenHeld() const;

    // --- progression
    void callbackExpUp(int mark);
    void startExpUpEvent(int mark);
    bool checkStoryEvent();
    void checkEvolusion();
    void startEvolution(int newStage);
    void fadeInEffect();
    void replaceStage(float dt);
    void showFork();
    void callbackFork(int newStage);
    void callbackCloseStory(int type);
    void callbackEvolusionPopupClose(int result);
    void showStoryOP();
    void showStoryStage(int stage, int number);
    void setDBUnlockStage(int stage, int story);
    void setDBUnlockFork();
    void checkReviewPopShow();
    void setBGM();
    void playBGM();

    // --- the hub
    void initCustomEvent();
    void removeCustomEvent();
    void menuEventExpLarge();
    void menuEventDebug();
    void showInterstitialClosePop();
    void closePopupGeneral(int result);
    void closePopupWithEvolusion(int result);
    void closeItemPopup(int result);
    void closeHelpCallback(bool automatic);
    void closeUnlockPopup(int type, int key, int index);
    void closeUnlockResultPopup(int key, int index);
    void checkLoginManagerEvent();
    void transDressSceneEvent();
    void transGachaSceneEvent();
    void transDatabookSceneEvent(int type, int stage, int number);

    // --- popup openers
    void showHelpPopup(bool automatic);
    void showSettingPopup();
    void showScPopup();
    void showItemPopup();
    void showDatabookPopup();
    void showShopPopup();
    void showEvolusionPopup();
    void showGetPopup(int item, int scene, int kind);
    void showUnlockPopup(int type, int key, int index);
    void showUnlockResultPopup(int key, int index);
    void showLoginBonusPopup(int day);
    void showLoginBonusResultPopup(int day);
    void showSeriesWebPopup();
    void showOwnInstPopup();
    void showOwnAdPopup();
    void showReviewPopup();
    void closeReviewPopup(ReviewPopup* popup, bool reviewed);
    void startReadyBonus();

    // --- the bonus stage
    void endBonusContDownCallback(bool readyDone);
    void setDeviceShake();
    void dsCountCallback(int count);
    void endBonus();

    // --- the login bonus
    // The streak day due now, 0 when none is or its calendar is already up.
    int checkLoginManager();

    // --- children
    BackLayer* getBackLayer(int tag) const;
    CharaMini* getChara() const;
    EsaController* getEsaController() const;
    ExpCounter* getExpCounter() const;
    MenuLayer* getMenu() const;
    UpperMenu* getUpperMenu() const;
    StoryImage* getStoryImage() const;
    InfoCharaController* getInfoCharaController() const;
    AdCharaController* getAdCharaController() const;

    int stage = 1;
    int gaugeMark = 0;
    bool touchEnabled = false;
    bool running = false;
    std::string stageBgmName;
    int fromType = FROM_OTHER;
    bool leaving = false;
    // A mark is being checked, or its story, evolution or question is under way.
    bool progressionBusy = false;

private:
    // One log line per screen the navigator has no builder for (the game
    // registers them all; tests may not).
    void screenMissing(const std::string& what);
    void debugLog(const std::string& line);
    // Leaves for another scene once; false when a move away has begun.
    bool beginLeaving();
    void addPopup(engine::Node* popup, int tag, int z);
    // The node whose close callback is running does not hold the screen.
    void runClosing(engine::Node* node, const std::function<void()>& callback);
    // What an opener does with a popup already at its tag: nothing (a new
    // one is made), show it again whatever its state, or show it again only
    // when it has not begun to close.
    enum class Reuse { NONE, ANY, SHOWING };
    // A popup that stops the game, at tag and z. Reused as asked; otherwise
    // made, handed to setup for its arguments and callbacks (without setup it
    // closes through closePopupGeneral), added and, when show is set, shown.
    // The popup made, or null when one was reused or none could be made (the
    // game then runs on).
    template <class Popup>
    Popup* openGeneralPopup(int tag, int z, Reuse reuse, bool show,
                            const std::function<void(Popup*)>& setup = {});
    // A close callback that hands the result to closePopupGeneral.
    std::function<void(int)> generalClose(engine::Node* popup);

    engine::CustomListenerGroup customListeners_;
    std::set<std::string> missingLogged_;
    engine::Node* closingNode_ = nullptr;
};
