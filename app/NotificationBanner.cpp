/*
 * Shows one strip at a time, each in a new non-modal panel that closes itself through its own
 * timer.
 */
#include "app/NotificationBanner.h"

#include "engine/scene/Director.h"

namespace app {

using namespace engine;

NotificationBanner::~NotificationBanner()
{
    if (panel_) panel_->close();
}

void NotificationBanner::show(const std::string& text)
{
    if (panel_) panel_->close();
    panel_ = ModalPanel::create({0, 0, 0, 0}, false);
    if (!panel_) return;
    const Size vis = Director::getInstance()->getVisibleSize();
    auto strip = LayerColor::create({40, 36, 60, 220}, vis.width, 130);
    strip->setPosition(0, vis.height - 130);
    panel_->addChild(strip, 0);
    panel_->addText(text, 30, {vis.width / 2, vis.height - 65}, vis.width - 60);
    // The timer belongs to the panel, so it captures a plain pointer; a RefPtr there would make
    // the panel keep itself alive.
    ModalPanel* shown = panel_.get();
    panel_->scheduleOnce([shown](float) { shown->close(); }, kShownSeconds, "hide");
    panel_->open();
}

} // namespace app
