// The notice that the cloud could not be reached or the transfer failed.
// Its close button closes it with 1; whoever opened it stays open.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <string>

class ICloudErrorPop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    // Laid over the popup: its title ribbon holds words, so there is one
    // picture per language (getLocalizedPictureName).
    static constexpr const char* IMG_OVERLAY = "popup_m_cloud";
    static constexpr int TAG_CLOSE = 1;
    static constexpr int Z_CLOSE = 40;
    static constexpr int Z_OVERLAY = 10;
    static constexpr int Z_TEXT = 30;
    static constexpr int TEXT_TITLE = 101;
    static constexpr int TEXT_BODY = 102;
    static constexpr int TEXT_HINT = 103;

    bool init() override;
    std::string getDescription() const override { return "ICloudErrorPop"; }
    void setMenuEnabled(bool on);
};
