// The ad visitor's figure: one sprite that pops up left of centre in the
// upper half of the screen, plays its eight pictures three times with a
// pause between runs, and disappears. It tells its controller when the
// show has ended, by itself or cut short.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <string>

class AdChara;

using AdCharaStopCallback = std::function<void(AdChara*)>;

class AdChara : public engine::Layer {
public:
    static constexpr int TAG_CHARA = 10;
    static constexpr int Z_CHARA = 1;
    static constexpr const char* PREFIX_FORMAT = "ad_chara_%02d_";
    // Picture k of figure n: the prefix, then the number.
    static constexpr const char* FRAME_FORMAT = "ad_chara_%02d_%d.png";
    // The pause on the first picture between two runs.
    static constexpr float RUN_PAUSE = 1.0f;

    AdChara();
    ~AdChara() override;
    bool init() override;
    bool init(int n);
    std::string getDescription() const override { return "AdChara"; }

    void startShowChara();
    void setCharaAnime(float dt);
    // Shows picture n (1..MAX_AD_CHARA_ANIME_KOMA).
    void replaceChara(int n);
    // Ends the show at once; the stop callback runs.
    void cancelCharaAction();
    // p in the coordinates of the layer the figure is on.
    bool isTapAdChara(const engine::Vec2& p) const;

    engine::Sprite* getSprite() const;
    bool isShowing() const;

    AdCharaStopCallback stopCallback;

private:
    void stopShow();

    int number = 1;
    std::string prefix;
    int komaCount = 1;
    int animeCount = 1;
};
