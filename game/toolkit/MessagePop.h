// The one-message popup: a text centred on the small popup picture and a
// close button that closes it with 1. The text is not wrapped; only line
// breaks in it start new lines.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <string>

class MessagePop : public MMBasePopup {
public:
    static constexpr int TAG_CLOSE = 0;
    static constexpr int Z_CLOSE = 10;
    static constexpr int TAG_MESSAGE = 1;
    static constexpr int Z_MESSAGE = 1;
    static constexpr float FONT_SIZE_MESSAGE = 35.0f;

    // The two-step build followed by init(text).
    static engine::RefPtr<MessagePop> create(const std::string& text);

    bool init() override;
    void initPopup();
    void initMenu();
    void init(const std::string& text);
    void setMessage(const std::string& text);
};
