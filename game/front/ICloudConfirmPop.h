// The question before a cloud backup: asked before overwriting a backup
// (mode 1) or after a restore found none (mode 2). OK backs up; a success
// notice closes the question with 1 (and so the cloud menu), a failure shows
// the failure notice; cancel closes with 0 and leaves the menu open.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <string>

class ICloudConfirmPop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_s.png";
    static constexpr int TAG_OK = 1;
    static constexpr int TAG_CANCEL = 2;
    static constexpr int TAG_QUESTION = 3;
    static constexpr int TAG_COMPLETE_POP = 4;
    static constexpr int TAG_ERROR_POP = 5;
    static constexpr int Z_BUTTON = 1;
    static constexpr int Z_QUESTION = 10;
    static constexpr int Z_CHILD_POP = 100;
    static constexpr int TEXT_OVERWRITE = 99;
    static constexpr int TEXT_NONE_FOUND = 100;
    static constexpr int TEXT_BACKUP_DONE = 97;
    static constexpr int TEXT_OK = 104;
    static constexpr int TEXT_CANCEL = 106;
    static constexpr float BUTTON_DX = 165.0f;
    static constexpr float BUTTON_Y = 85.0f;
    static constexpr float QUESTION_Y = 250.0f;

    bool init() override;
    void init(int mode);
    std::string getDescription() const override { return "ICloudConfirmPop"; }

    void saveData();
    void showCompletePop();
    void showICloudErrorPop();
    void callbackPop(int result);

    int mode = 1;
};
