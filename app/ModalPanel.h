// The frame of the desktop's modal overlays (stand-in ads, store confirm,
// reminders): a layer over the whole screen, shown above every scene, that
// can keep every touch from the game while it is up. Panels, labels and
// buttons are added to it; close() takes it down.
#pragma once

#include "engine/scene/LayerColor.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"

#include <functional>
#include <string>

namespace app {

class ModalPanel : public engine::LayerColor {
public:
    // modal: swallows every touch that reaches it.
    static engine::RefPtr<ModalPanel> create(const engine::Color4B& shade, bool modal);
    bool init(const engine::Color4B& shade, bool modal);
    std::string getDescription() const override { return "ModalPanel"; }

    // Adds the panel above every scene.
    void open();
    void close();
    bool isOpen() const { return open_; }

    engine::Label* addText(const std::string& text, float size, engine::Vec2 position, float width = 0);
    engine::Button* addButton(const std::string& title, engine::Vec2 position, std::function<void()> onClick);

private:
    bool open_ = false;
};

} // namespace app
