// Shows a reminder that has come due while the game runs: a strip at the
// top of the screen for a few seconds that does not block the game.
#pragma once

#include "app/ModalPanel.h"

#include <string>

namespace app {

class NotificationBanner {
public:
    static constexpr float kShownSeconds = 4.0f;
    ~NotificationBanner();
    // A newer reminder replaces the one on screen.
    void show(const std::string& text);
    bool isShowing() const { return panel_ && panel_->isOpen(); }

private:
    engine::RefPtr<ModalPanel> panel_;
};

} // namespace app
