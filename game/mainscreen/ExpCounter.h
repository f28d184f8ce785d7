// The experience gauge at the top of the main screen. Each piece of food
// taken ("ce_ExpCounterAdd") and each special food used ("ce_ExpCounterAddSp")
// adds the stage's experience; the fill is clipped to the new value, the
// story mark shows where the stage's mid story waits, and the owner hears
// which mark, if any, an addition reached.
//
// The experience in memory is the truth and is stored at every addition;
// the settlement a moment later only plays the eating sound and the
// particles, redraws and reports, so food eaten in quick succession is
// never lost. For half a second after a new mark further food gives
// nothing, while the owner decides what the mark means.
#pragma once

#include "engine/event/CustomListenerGroup.h"
#include "engine/event/EventCustom.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <string>

class ExpCounter : public engine::Layer {
public:
    // What an addition reports to the owner.
    static constexpr int REPORT_NORMAL = 0;
    static constexpr int REPORT_SPECIAL = 1;

    static constexpr int TAG_GAUGE = 0;
    static constexpr int Z_GAUGE = 10;
    static constexpr int TAG_FILL = 1;
    static constexpr int Z_FILL = 10;
    static constexpr int TAG_MEMORI = 2;
    static constexpr int Z_MEMORI = 20;
    static constexpr const char* IMG_GAUGE = "main_ui_gage_EXP.png";
    static constexpr const char* IMG_FILL = "main_ui_gage_EXP2.png";
    static constexpr const char* IMG_MEMORI = "main_ui_gage_EXP3.png";
    // The gauge stands this far above the centre; the mark's y in the gauge
    // picture; the particle's x on the gauge layer.
    static constexpr float Y_GAUGE = 610.0f;
    static constexpr float Y_MEMORI = 33.0f;
    static constexpr float X_EFFECT = 50.0f;

    // How long food stays blocked after a new mark, and when an addition
    // settles (the special food's picture shows meanwhile).
    static constexpr float TIME_BLOCK = 0.5f;
    static constexpr float TIME_SETTLE_NORMAL = 0.3f;
    static constexpr float TIME_SETTLE_SPECIAL = 2.0f;
    static constexpr int ACTION_TAG_BLOCK = 8200;

    ExpCounter();
    ~ExpCounter() override;
    bool init() override;
    std::string getDescription() const override { return "ExpCounter"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initGauge();
    void initMemori();
    // Stage, capacity and the experience per food, from the stage table.
    void getDBInfo();
    void setSE();

    void addExpEvent(engine::EventCustom* event);
    void addExpSpEvent(engine::EventCustom* event);
    void addExp();
    void addExpSp();
    void checkAddExpEvent(bool special);
    // The highest story mark v has reached (2 for the half), else 0.
    int getMemori(int v) const;
    void setGauge();
    // Empties the gauge for a new stage and saves.
    void reset();
    void updateCount();
    void getDBExp();
    void showEffect();

    // The fill's width for the experience held.
    float getGaugeWidth() const;
    engine::Sprite* getGaugeSprite() const;
    engine::Sprite* getFillSprite() const;

    int stage = 1;
    int capacity = 1;
    int perFood = 1;
    int perSpecialFood = 1;
    int exp = 0;
    bool accepting = true;
    // Marks reached whose report has not gone out yet; the main screen
    // keeps the game stopped until they are reported.
    int pendingMarks = 0;
    bool hasPendingMark() const { return pendingMarks > 0; }
    std::string seName;
    // The mark report: 0 normal food, 1 special food, 2 story mark, 3 full.
    std::function<void(int)> expUpCallback;

private:
    // The settlement of one addition, after its delay.
    void settle(bool special, int report);
    // One report after delay, for a special food that gave nothing.
    void reportLater(float delay, int report);

    engine::CustomListenerGroup listeners_;
};
