// The desktop store's confirm: the product and its price, Buy or Cancel.
// No money moves; Buy simply confirms.
#pragma once

#include "app/ModalPanel.h"
#include "host/PurchasePresenter.h"

namespace app {

class PurchaseConfirmOverlay : public host::PurchasePresenter {
public:
    ~PurchaseConfirmOverlay() override;
    void confirm(const host::Product& product, Answer answer) override;
    bool isShowing() const { return panel_ && panel_->isOpen(); }

private:
    void answer(bool confirmed);

    engine::RefPtr<ModalPanel> panel_;
    Answer answer_;
};

} // namespace app
