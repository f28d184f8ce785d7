/*
 * Runs a purchase as a question to the presenter: purchase() finds the product and marks the store
 * busy, answered() takes the reply, and the outcome is queued for the listener. Refusals go
 * through fail() and leave the busy mark alone, so a rejected second purchase does not disturb the
 * first. The products come from init(); while that list is empty, product requests and purchases
 * fail.
 */
#include "host/desktop/DesktopPurchasePlugin.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "host/PurchaseConfig.h"

#include <cstdio>
#include <random>

namespace host {

namespace {
constexpr const char* TAG = "Store";
}

// This holder of the plugin's address is freed with the plugin. Callbacks keep a weak reference to
// it, which tells them whether the plugin still exists.
DesktopPurchasePlugin::DesktopPurchasePlugin() : self_(std::make_shared<DesktopPurchasePlugin*>(this)) {}

void DesktopPurchasePlugin::init(const std::string& configAssetName)
{
    products_ = PurchaseConfig::loadAsset(configAssetName);
    const bool ok = !products_.empty();
    report([ok](const PurchaseListener& l) {
        if (l.onInitialized) l.onInitialized(ok);
    });
}

void DesktopPurchasePlugin::products()
{
    if (products_.empty()) {
        report([](const PurchaseListener& l) {
            if (l.onProductRequestFailure) l.onProductRequestFailure("the store has no products");
        });
        return;
    }
    // The report carries its own copy of the list, so an init() before delivery does not change
    // it.
    report([list = products_](const PurchaseListener& l) {
        if (l.onProductRequestSuccess) l.onProductRequestSuccess(list);
    });
}

void DesktopPurchasePlugin::purchase(const std::string& productName)
{
    const Product* found = nullptr;
    for (const auto& p : products_) {
        if (p.name == productName) found = &p;
    }
    // The product in this report holds just the requested name, so the listener can still tell
    // which request failed.
    if (!found) return fail(Product{productName, {}, {}, {}}, "unknown product");
    if (!presenter_) return fail(*found, "the store is not available");
    if (busy_) return fail(*found, "another purchase is in progress");

    // Must come before confirm(), since a presenter may answer inside that call: answered() would
    // take the reply for a repeated one and drop it, and the store would then stay busy.
    busy_ = true;
    std::weak_ptr<DesktopPurchasePlugin*> weak = self_;
    // The product is captured by value because init() may replace products_ while the question is
    // open, leaving found dangling.
    presenter_->confirm(*found, [weak, product = *found](bool confirmed) {
        if (auto self = weak.lock()) (*self)->answered(product, confirmed);
    });
}

void DesktopPurchasePlugin::restore()
{
    report([](const PurchaseListener& l) {
        if (l.onRestoreComplete) l.onRestoreComplete(true, "");
    });
}

void DesktopPurchasePlugin::answered(const Product& product, bool confirmed)
{
    if (!busy_) return; // a presenter that answers twice
    busy_ = false;
    engine::Log::info(TAG, (confirmed ? "bought " : "cancelled ") + product.name);
    if (confirmed) {
        // The id goes on a copy; a cancelled report keeps purchaseId empty.
        Product bought = product;
        bought.purchaseId = newPurchaseId();
        report([bought](const PurchaseListener& l) {
            if (l.onSuccess) l.onSuccess(bought);
        });
    } else {
        report([product](const PurchaseListener& l) {
            if (l.onCanceled) l.onCanceled(product);
        });
    }
}

// Unique per confirmed purchase, also across runs on the same data folder:
// the wall clock in milliseconds, a random draw made once per store, and a
// count of this store's purchases.
std::string DesktopPurchasePlugin::newPurchaseId()
{
    // Zero means not drawn yet. Setting the lowest bit keeps a draw from being zero, so 0 becomes
    // 1 and the draw is not repeated.
    if (idSalt_ == 0) idSalt_ = std::random_device{}() | 1u;
    const auto ms = static_cast<long long>(engine::Clock::instance().wallSeconds() * 1000.0);
    char buf[80];
    // At 5000 ms with salt 0x1f, the second purchase gets "desktop-5000-0000001f-2". The count
    // keeps two purchases within one millisecond apart.
    std::snprintf(buf, sizeof buf, "desktop-%lld-%08x-%d", ms, static_cast<unsigned>(idSalt_), ++bought_);
    return buf;
}

void DesktopPurchasePlugin::fail(const Product& product, const std::string& message)
{
    engine::Log::warn(TAG, "purchase of " + product.name + " failed: " + message);
    report([product, message](const PurchaseListener& l) {
        if (l.onFailure) l.onFailure(product, message);
    });
}

} // namespace host
