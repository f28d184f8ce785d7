// The store on the desktop: products come from the configuration asset, and
// a purchase is a modal confirm (the product and its price) that the app
// shows. No money moves. Without a presenter every purchase fails. The packs
// are consumables, so a restore finds nothing and finishes at once. Each
// confirmed purchase gets a purchase id of its own.
#pragma once

#include "host/PurchasePlugin.h"
#include "host/PurchasePresenter.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace host {

class DesktopPurchasePlugin : public PurchasePlugin {
public:
    DesktopPurchasePlugin();

    void setPresenter(std::shared_ptr<PurchasePresenter> presenter) { presenter_ = std::move(presenter); }

    void init(const std::string& configAssetName) override;
    void products() override;
    void purchase(const std::string& productName) override;
    void restore() override;

private:
    void answered(const Product& product, bool confirmed);
    void fail(const Product& product, const std::string& message);
    std::string newPurchaseId();

    std::shared_ptr<PurchasePresenter> presenter_;
    std::vector<Product> products_;
    bool busy_ = false;
    uint32_t idSalt_ = 0;
    int bought_ = 0;
    std::shared_ptr<DesktopPurchasePlugin*> self_;
};

} // namespace host
