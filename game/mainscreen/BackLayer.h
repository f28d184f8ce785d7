// One background picture of the current stage on the main screen. The
// screen keeps two: the back picture behind the heroine and the front one
// before her. At an evolution the picture is swapped; the layer stays.
#pragma once

#include "game/toolkit/MMBaseLayer.h"

#include <string>

class BackLayer : public MMBaseLayer {
public:
    // The stage-table kind of the picture: 0 back, 1 front.
    enum Type : int { TYPE_BACK = 0, TYPE_FRONT = 1 };

    static constexpr int TAG_BG = 10;
    static constexpr int Z_BG = 0;

    BackLayer();
    ~BackLayer() override;
    bool init() override;
    bool init(Type type, int stage);
    std::string getDescription() const override { return "BackLayer"; }

    void replaceBg(Type type, int stage);
    // The stage's picture file of that type; empty when the table names none.
    static std::string getFileName(Type type, int stage);
    engine::Sprite* getBg() const;
};
