// The ending scene: the ending story of ending n plays, the ending's picture
// fades in, and then the ending is recorded (with the outfits it releases)
// and the road on is decided. When every normal ending has now been seen, a
// tap leads straight into the true ending, played by a second ending scene;
// otherwise the run is reset to stage 1 and a tap opens the clear reward,
// then the petting result, and finally a new main screen that begins the
// next run with the opening story.
//
// The reset and the reward owed are one save: the reset writes the ending
// number into the clear-pending mark beside the medals, the reward popup
// pays and clears it in one save, and a main screen built while the mark is
// still set (the game was killed in between) settles the ending itself, so
// the 5000 medals are paid exactly once and the new run still opens with
// its story.
#pragma once

#include "game/frame/TransScenes.h"
#include "game/toolkit/MMBaseLayer.h"

#include <string>

class GameDM;

class EndingController : public MMBaseLayer {
public:
    // Children of the scene layer.
    static constexpr int TAG_IMAGE = 1;
    static constexpr int Z_IMAGE = 20;
    static constexpr int TAG_STORY = 2;
    static constexpr int Z_STORY = 30;
    static constexpr int TAG_LEAD_CLEAR_POP = 3;
    static constexpr int TAG_GET_POP = 4;
    static constexpr int TAG_NADENADE_POP = 5;
    static constexpr int Z_POP = 50;

    static constexpr float SEC_IMAGE_FADE = 3.0f;
    static constexpr float SEC_IMAGE_HOLD = 2.0f;

    // What follows the end picture.
    static constexpr int RESULT_CLEAR = 0;       // run reset, then the clear reward
    static constexpr int RESULT_TRUE_ENDING = 1; // every normal ending seen: the true ending next
    static constexpr int RESULT_TRUE_CLEAR = 2;  // the true ending: run reset, then the clear reward

    // Dress-table unlock kinds that endings release.
    static constexpr int DRESS_UNLOCK_ENDING = 2;
    static constexpr int DRESS_UNLOCK_TRUE_ENDING = 3;
    // The character whose outfits endings release: the heroine.
    static constexpr int DRESS_CHARA = 1;

    // The clear-pending mark: an ending number while its reward is owed,
    // PENDING_OPENING once paid until the new run's opening has begun.
    static constexpr int PENDING_NONE = 0;
    static constexpr int PENDING_OPENING = -1;

    // The navigator's builder of this scene.
    static TransScenes::ScreenFactory screenFactory();
    // For a main screen being built: settles an ending whose reset was saved
    // but not rewarded (records it again, resets, pays the medals) and
    // clears the mark. True when the main screen must begin a new run with
    // the opening story.
    static bool checkClearPending();

    // Ending n as recorded at its end: seen, its book badge, and the outfits
    // of its unlock kind released (each step is idempotent).
    static void recordEnding(GameDM& dm, int n);
    // The run back to stage 1, with ending n's reward owed.
    static void resetRun(GameDM& dm, int n);
    // Releases the outfits of ending n's unlock kind that are still locked.
    static void releaseDress(GameDM& dm, int n);
    // What follows ending n, given the endings recorded.
    static int decideResult(const GameDM& dm, int n);

    EndingController();
    ~EndingController() override;
    bool init() override;
    bool init(int n);
    std::string getDescription() const override { return "EndingController"; }

    void initImage();
    void initBackLayer();
    void showStoryEnd(int n);
    void callbackCloseStory(int type);
    void fadeInImage();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void checkStageReset();
    void setDBUnlock();
    void setUnlockDress();
    void setDBClearReset();
    void updateDB();

    void showGetPop();
    void closeGetPop(int result);
    void showNadeNadePop();
    void closeNadeNadePop(int result);
    void showLeadClearPop();
    void closeLeadClearPop(int result);
    void transRealEndingScene();
    void transMainScene();

    int endingNo = 1;
    int clearResult = RESULT_CLEAR;
    // The records are saved and a tap is awaited.
    bool isTouchEnabled = false;
    bool isLeaving = false;
    // One-shot steps of the road.
    bool isImageShown = false;
    bool isGetPopShown = false;
    bool isNadeNadePopShown = false;
};
