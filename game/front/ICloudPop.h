// The cloud-backup menu: a backup and a restore button over the game-state
// store's cloud hooks. What each button does depends on what the cloud
// reports: not available (this platform, always) ends in the failure notice,
// which leaves the menu open; a success notice closes the menu with 1. The
// game state changes only through a restore the store reports as done.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <string>

class ICloudPop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    // Laid over the popup: its title ribbon holds words, so there is one
    // picture per language (getLocalizedPictureName).
    static constexpr const char* IMG_OVERLAY = "popup_m_cloud";
    static constexpr int Z_OVERLAY = 10;
    static constexpr int Z_TEXT = 30;
    static constexpr int TAG_CLOSE = 1;
    static constexpr int TAG_RESTORE = 2;
    static constexpr int TAG_BACKUP = 3;
    static constexpr int Z_BUTTON = 40;
    // Child popups, above the menu.
    static constexpr int TAG_ERROR_POP = 5;
    static constexpr int TAG_CONFIRM_POP = 6;
    static constexpr int TAG_COMPLETE_POP = 7;
    static constexpr int Z_CHILD_POP = 100;
    static constexpr int TEXT_ABOUT = 94;
    static constexpr int TEXT_NOTE = 95;
    static constexpr int TEXT_WARNING = 96;
    static constexpr int TEXT_BACKUP_DONE = 97;
    static constexpr int TEXT_RESTORE_DONE = 98;
    static constexpr int TEXT_BACKUP = 104;
    static constexpr int TEXT_RESTORE = 105;
    static constexpr float FONT_SIZE_TEXT = 27.0f;
    static constexpr float BACKUP_X = 152.0f;
    static constexpr float RESTORE_X = 582.0f;
    static constexpr float BUTTON_Y = 85.0f;

    // The cloud hooks' answers.
    static constexpr int CLOUD_UNAVAILABLE = 0;
    static constexpr int CLOUD_NO_BACKUP = 1;
    static constexpr int CLOUD_HAS_BACKUP = 2;
    // Confirmation modes.
    static constexpr int MODE_OVERWRITE = 1;
    static constexpr int MODE_NONE_FOUND = 2;

    bool init() override;
    std::string getDescription() const override { return "ICloudPop"; }

    void initPopup();
    void initContents();
    void initMenu();

    void saveData();
    void restoreData();
    void showCompletePop(int mode);
    void showICloudErrorPop();
    void showICloudConfirmPop(int mode);
    void callbackPop(int result);
    void setMenuEnabled(bool on);

    // A text of the popups' kind on picture: the text table read afresh.
    static void addText(engine::Node* picture, int line, const engine::Vec2& pos, const engine::Size& box,
                        const engine::Color3B& colour, int z,
                        engine::TextHAlignment align = engine::TextHAlignment::LEFT, int tag = -1);
};
