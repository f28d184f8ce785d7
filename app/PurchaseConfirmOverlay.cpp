/*
 * Asks about one purchase at a time in a modal panel and passes the result to the stored callback.
 * Both buttons, a replaced request and a panel that can't be made all end in answer(), which
 * empties the callback as it uses it.
 */
#include "app/PurchaseConfirmOverlay.h"

#include "engine/scene/Director.h"

namespace app {

using namespace engine;

PurchaseConfirmOverlay::~PurchaseConfirmOverlay()
{
    if (panel_) panel_->close();
}

void PurchaseConfirmOverlay::confirm(const host::Product& product, Answer answer)
{
    // A second request while one is open cancels the first, so each gets its answer once.
    if (answer_) this->answer(false);
    // The parameter hides the method of the same name, so the method is called through this->.
    answer_ = std::move(answer);
    panel_ = ModalPanel::create({0, 0, 0, 170}, true);
    if (!panel_) {
        this->answer(false);
        return;
    }
    const Size vis = Director::getInstance()->getVisibleSize();
    auto box = LayerColor::create({250, 246, 238, 255}, vis.width - 80, 460);
    box->setPosition(40, vis.height / 2 - 230);
    panel_->addChild(box, 0);
    const std::string name = product.title.empty() ? product.name : product.title;
    panel_->addText("Buy " + name + "?", 40, {vis.width / 2, vis.height / 2 + 140}, vis.width - 140)
        ->setTextColor({50, 40, 70, 255});
    panel_
        ->addText(product.price.empty() ? "(no price)" : product.price, 48,
                  {vis.width / 2, vis.height / 2 + 40})
        ->setTextColor({180, 80, 40, 255});
    panel_->addButton("Buy", {vis.width / 2 - 150, vis.height / 2 - 120}, [this] { this->answer(true); });
    panel_->addButton("Cancel", {vis.width / 2 + 150, vis.height / 2 - 120}, [this] { this->answer(false); });
    panel_->open();
}

void PurchaseConfirmOverlay::answer(bool confirmed)
{
    // The callback is taken out and the panel closed before it runs, so it may start a new confirm
    // without that request being wiped here.
    Answer done = std::move(answer_);
    answer_ = nullptr;
    if (panel_) panel_->close();
    if (done) done(confirmed);
}

} // namespace app
