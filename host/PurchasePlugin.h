// The in-app store: set up from a configuration asset, then asked for the
// product list, to buy a product by name, or to restore earlier purchases.
// Every result reaches the listener on the main thread, later than the call.
// Success and restored reports name the purchase in Product::purchaseId, so
// that a report the store delivers twice can be told from a new purchase.
#pragma once

#include "host/Product.h"
#include "host/Reporter.h"

#include <functional>
#include <string>
#include <vector>

namespace host {

struct PurchaseListener {
    std::function<void(bool ok)> onInitialized;
    std::function<void(const Product&)> onSuccess;
    std::function<void(const Product&, const std::string& message)> onFailure;
    std::function<void(const Product&)> onCanceled;
    std::function<void(const Product&)> onRestored;
    std::function<void(const std::vector<Product>&)> onProductRequestSuccess;
    std::function<void(const std::string& message)> onProductRequestFailure;
    std::function<void(bool ok, const std::string& message)> onRestoreComplete;
};

class PurchasePlugin {
public:
    virtual ~PurchasePlugin() = default;

    virtual void init(const std::string& configAssetName) = 0;
    // Asks for the product list with prices.
    virtual void products() = 0;
    virtual void purchase(const std::string& productName) = 0;
    virtual void restore() = 0;

    void setListener(PurchaseListener listener) { reports_.set(std::move(listener)); }

protected:
    void report(std::function<void(const PurchaseListener&)> call, int times = 1)
    {
        reports_.post(std::move(call), times);
    }

private:
    Reporter<PurchaseListener> reports_;
};

} // namespace host
