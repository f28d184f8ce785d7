// The optional title character with a speech balloon that opens the
// other-apps popup. The build's switches decide whether either is made;
// when neither is, the character is an empty node that is never tapped.
#pragma once

#include "game/toolkit/MMBaseChara.h"

#include <functional>
#include <string>

class TitleChara : public MMBaseChara {
public:
    static constexpr const char* IMG_CHARA = "info_chara_01_";
    static constexpr int CHARA_FRAMES = 3;
    static constexpr float CHARA_FRAME_DELAY = 0.4f;
    static constexpr int TAG_CHARA = 0;
    static constexpr int Z_CHARA = 10;
    static constexpr int TAG_FUKIDASHI = 10;
    static constexpr int Z_FUKIDASHI = 10;
    static constexpr float FUKIDASHI_BOB = 15.0f;
    static constexpr float FUKIDASHI_BOB_TIME = 0.2f;

    TitleChara();
    ~TitleChara() override;
    bool init() override;
    std::string getDescription() const override { return "TitleChara"; }

    void initChara();
    void initFukidashi();
    // point in the coordinates of the character's parent.
    bool isCharaTap(const engine::Vec2& point) const;

    int charaNo = -1;
    std::function<void()> fukidashiCallback;
};
