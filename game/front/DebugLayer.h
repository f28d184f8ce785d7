// The developer's debug menu: a column of commands that change the game
// state for testing, the story-table checker and the way to the debug log.
// Most commands return to a new main screen, which reads the changed state
// from scratch; the first of them wins, a second press before the move does
// nothing. Only builds with the debug button reach this screen.
#pragma once

#include "game/toolkit/MMBaseLayer.h"

#include <functional>
#include <string>
#include <vector>

class DebugLayer : public MMBaseLayer {
public:
    static constexpr int TAG_BACK = 1901;
    static constexpr int Z_BACK = 1;
    // Row k of the command column has tag k.
    static constexpr int Z_BUTTON = 10;
    static constexpr int Z_WARNING = 1000;
    static constexpr float ROW_TOP = 612.0f;
    static constexpr float ROW_STEP = 67.0f;
    static constexpr int ROW_COUNT = 20;
    // Extra food of the food command, and the stage-8 step of the gauge.
    static constexpr int DEBUG_FOOD_ADD = 100;
    static constexpr int DEBUG_GEM_ADD = 5;
    static constexpr int DEBUG_MEDAL_ADD = 5000;
    static constexpr int STAGE_PARAM_EXP_CAPACITY = 16;

    struct Command {
        std::string label;
        std::function<void(DebugLayer&)> action;
    };
    // The command column, in order from the top.
    static const std::vector<Command>& commands();

    bool init() override;
    std::string getDescription() const override { return "DebugLayer"; }

    void initMenu();
    void setDBComp();
    void showWarning(const std::string& text);
    void checkParam();
    static std::string checkStory();
    static std::string checkOP();
    static std::string checkEND();
    static std::string checkFork();

    // Back to a new main screen; false (and nothing done) once a move has begun.
    bool leave();
    // Runs command row k as its button does.
    void runCommand(int k);

    bool isLeaving() const { return leaving_; }

private:
    bool leaving_ = false;
};
