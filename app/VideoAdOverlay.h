// The desktop's stand-in video ad: a modal overlay with a countdown. The
// player may sit through it (the video counts as watched) or close it early
// (a rewarded video then gives nothing).
#pragma once

#include "app/ModalPanel.h"
#include "host/VideoAdPresenter.h"

namespace app {

class VideoAdOverlay : public host::VideoAdPresenter {
public:
    ~VideoAdOverlay() override;
    void present(host::VideoAdKind kind, double seconds, Finished onFinished) override;
    void dismiss() override;
    bool isShowing() const override { return panel_ && panel_->isOpen(); }

private:
    void finish(bool watched);

    engine::RefPtr<ModalPanel> panel_;
    Finished onFinished_;
};

} // namespace app
