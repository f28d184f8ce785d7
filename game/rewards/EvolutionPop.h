// The popup the main screen opens when the heroine has reached a new stage:
// the new stage's picture fading in, the player's completion percentage, two
// lines of text, and gems for watching a video. Its close (or the close of
// the item-received popup that follows a watched video, which closes this
// one at once) starts the new stage's first story.
//
// The popup reports its close once, however it is closed. A video result
// that arrives once the popup is closing is not its business any more: the
// popup that offered the video is gone, so it credits nothing and asks for
// no item-received popup. One result is taken for each video it started: a
// repeated or unasked one pays nothing.
#pragma once

#include "engine/event/CustomListenerGroup.h"
#include "game/toolkit/MMBasePopup.h"

#include <string>

class StoryImage;

class EvolutionPop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_l.png";

    // Children of the popup picture.
    static constexpr int TAG_IMAGE = 1;
    static constexpr int Z_IMAGE = 10;
    static constexpr int TAG_CLOSE = 2;
    static constexpr int Z_CLOSE = 1;
    static constexpr int TAG_MOVIE = 4;
    static constexpr int Z_MOVIE = 1;
    static constexpr int TAG_PER = 5;
    static constexpr int Z_PER = 1;
    static constexpr int TAG_DESCRIPTION = 6;
    static constexpr int Z_DESCRIPTION = 10;
    static constexpr int TAG_NOTE = 7;
    static constexpr int Z_NOTE = 10;

    // Places, sizes and colours on the picture (x from its centre).
    static constexpr float PER_X = 275.0f;
    static constexpr float PER_Y = 1265.0f;
    static constexpr float FONT_SIZE_PER = 35.0f;
    static constexpr float DESCRIPTION_Y = 736.0f;
    static constexpr float DESCRIPTION_W = 660.0f;
    static constexpr float DESCRIPTION_H = 120.0f;
    static constexpr float FONT_SIZE_DESCRIPTION = 26.0f;
    static constexpr float NOTE_Y = 512.0f;
    static constexpr float NOTE_W = 680.0f;
    static constexpr float NOTE_H = 70.0f;
    static constexpr float FONT_SIZE_NOTE = 22.0f;
    static constexpr engine::Color3B COLOR_NOTE_TEXT{150, 150, 150};
    static constexpr float MOVIE_Y = 616.0f;
    // The sparkle sits on the film icon, right of the button's centre.
    static constexpr float MOVIE_SPARKLE_X = 172.0f;
    static constexpr engine::Color3B COLOR_MOVIE_DISABLED{100, 100, 100};

    // The timeline after the popup has opened.
    static constexpr float IMAGE_FADE_TIME = 2.0f;
    static constexpr float DESCRIPTION_DELAY = 1.5f;
    static constexpr float DESCRIPTION_FADE_TIME = 2.0f;
    static constexpr float MOVIE_SHOW_DELAY = 2.2f;
    static constexpr float MOVIE_GROW_TIME = 0.5f;
    static constexpr float MOVIE_GROW_SCALE = 1.2f;
    static constexpr float MOVIE_SETTLE_TIME = 0.2f;
    static constexpr float CLOSE_SHOW_DELAY = 2.7f;
    // From a watched video, and from a share, to the item-received popup.
    static constexpr float GET_POP_DELAY_MOVIE = 0.3f;
    static constexpr float GET_POP_DELAY_TWITTER = 0.1f;

    // Lines of the text table.
    static constexpr int TEXT_DESCRIPTION = 50;
    static constexpr int TEXT_NOTE = 64;
    static constexpr int TEXT_NO_MOVIE = 65;
    // The stage-table kind of the opening sound, always read for stage 1.
    static constexpr int STAGE_PARAM_SOUND = 9;
    static constexpr int NATIVE_AD_PLACE = 1;

    EvolutionPop();
    ~EvolutionPop() override;

    bool init() override;
    void init(int stage);
    std::string getDescription() const override { return "EvolutionPop"; }

    void initCustomEvent();
    void removeCustomEvent();

    void initPopup();
    void initPerText();
    void initDescriptionText();
    void initImage(int stage);
    void initMenu();

    void endShowPopup() override;
    void startShowContents();
    // The video button's entrance, delay + 0.2 s from now.
    void showMainButton(float delay);
    // The video button usable, or tinted and untouchable.
    void setMenuEnabled(bool on);

    void checkShowMovie();
    void movieComplete(bool watched);
    void callbeckTwitter(bool posted);
    // Asks the screen for the item-received popup of the gems just given.
    void showGetPopup(bool video);

    // The immediate close the main screen uses when the item-received popup
    // that followed a video closes; the close callback hears 1.
    void closePopupForce();

    int stage = 0;
    // Completion percent, 0..100.
    int completion = 0;
    // The video button takes a press only while this is true.
    bool videoGuard = true;
    // A video started here and its result has not come.
    bool moviePending = false;

private:
    engine::Node* pictureChild(int tag) const;
    // Gems given for a video or a share: saved, announced, then the
    // item-received popup after delay.
    void giveGems(int count, bool video, float delay);

    engine::CustomListenerGroup listeners_;
};
