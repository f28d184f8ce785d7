/*
 * Shows a countdown panel and reports through a callback whether it ran to the end. present builds
 * the panel and schedules a tick; the tick or the button calls finish, which closes the panel and
 * answers. dismiss closes it without an answer.
 */
#include "app/VideoAdOverlay.h"

#include "engine/scene/Director.h"

#include <cmath>
#include <memory>

namespace app {

using namespace engine;

VideoAdOverlay::~VideoAdOverlay()
{
    if (panel_) panel_->close();
}

void VideoAdOverlay::present(host::VideoAdKind kind, double seconds, Finished onFinished)
{
    // Ends an earlier showing, whose callback is dropped uncalled.
    dismiss();
    onFinished_ = std::move(onFinished);
    panel_ = ModalPanel::create({16, 16, 28, 240}, true);
    if (!panel_) {
        // Without a panel the caller still gets its answer, before present returns.
        finish(false);
        return;
    }
    const Size vis = Director::getInstance()->getVisibleSize();
    const bool rewarded = kind == host::VideoAdKind::Rewarded;
    panel_->addText("Advertisement", 44, {vis.width / 2, vis.height - 160});
    panel_->addText("Ambrevale: dress her up, feed her, watch her grow!", 36,
                    {vis.width / 2, vis.height / 2 + 80}, vis.width - 120);
    Label* countdown = panel_->addText("", 40, {vis.width / 2, vis.height / 2 - 60});
    panel_->addButton(rewarded ? "Close" : "Skip", {vis.width / 2, 260}, [this] { finish(false); });

    // Shared, so that copies of tick count down the same number.
    auto remaining = std::make_shared<double>(seconds);
    const std::string prefix = rewarded ? "Reward in " : "Ad ends in ";
    auto tick = [this, remaining, countdown, prefix](float dt) {
        *remaining -= dt;
        if (*remaining <= 0) {
            finish(true);
            return;
        }
        // Rounded up: 4.2 left shows as 5 s.
        countdown->setString(prefix + std::to_string(static_cast<int>(std::ceil(*remaining))) + " s");
    };
    tick(0);
    panel_->schedule(tick, "countdown");
    panel_->open();
}

void VideoAdOverlay::finish(bool watched)
{
    // Taken out and cleared before the call, so the callback may call present again without its
    // new callback being lost.
    Finished done = std::move(onFinished_);
    onFinished_ = nullptr;
    if (panel_) {
        panel_->unschedule("countdown");
        panel_->close();
    }
    if (done) done(watched);
}

void VideoAdOverlay::dismiss()
{
    onFinished_ = nullptr;
    if (panel_) {
        panel_->unschedule("countdown");
        panel_->close();
    }
}

} // namespace app
