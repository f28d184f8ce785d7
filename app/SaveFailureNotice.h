// Tells a player in a window that progress is not being kept: the first save
// that fails opens the message box (in the player's language, with the
// reason), and it says so again only after a save has gone through since.
// Headless runs report the same through their log and exit status instead.
#pragma once

#include <cstdint>

namespace app {

class SaveFailureNotice {
public:
    // The title and the message in the text table.
    static constexpr int TEXT_TITLE = 107;
    static constexpr int TEXT_MESSAGE = 108;

    // Looks at the saves made since the last call; once a frame.
    void check();

private:
    uint64_t written_ = 0;
    uint64_t failed_ = 0;
    bool told_ = false;
};

} // namespace app
