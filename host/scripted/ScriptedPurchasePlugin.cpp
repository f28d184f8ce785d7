/*
 * Plays the store's side of a purchase. init, products and restore report by themselves, while
 * purchase and answerPurchase are matched in either order through waiting_ and next_. A new result
 * goes through deliver, which fills in the product and id and keeps the whole in last_, then
 * through send, which picks the listener callback. repeatLastAnswer enters at send, which is why
 * it makes no new id.
 */
#include "host/scripted/ScriptedPurchasePlugin.h"

#include "engine/base/Clock.h"
#include "host/PurchaseConfig.h"

namespace host {

namespace {

// Counts the successes of the process, so that a store made again (a test's
// new store, a restart of the game within one run) never repeats an id.
int purchasesAnswered = 0;

// The counter separates successes within one second: the first two at clock 1000 are
// "order-1000-1" and "order-1000-2".
std::string newPurchaseId()
{
    return "order-" + std::to_string(engine::Clock::instance().wallSecondsInt()) + "-" +
           std::to_string(++purchasesAnswered);
}

} // namespace

ScriptedPurchasePlugin::ScriptedPurchasePlugin() : ScriptedService("purchase") {}

void ScriptedPurchasePlugin::init(const std::string& configAssetName)
{
    if (!record("init", {configAssetName})) return;
    // An empty list given through setProducts also keeps the asset from being read, and init then
    // reports false.
    if (!productsGiven_) products_ = PurchaseConfig::loadAsset(configAssetName);
    const bool ok = !products_.empty() && !notReady();
    report(
        [ok](const PurchaseListener& l) {
            if (l.onInitialized) l.onInitialized(ok);
        },
        automaticTimes());
}

void ScriptedPurchasePlugin::products()
{
    if (!record("products")) return;
    if (products_.empty() || notReady()) {
        report(
            [](const PurchaseListener& l) {
                if (l.onProductRequestFailure) l.onProductRequestFailure("the store has no products");
            },
            automaticTimes());
        return;
    }
    // The lambda holds its own copy of the list, so a later setProducts does not change this
    // report.
    report(
        [list = products_](const PurchaseListener& l) {
            if (l.onProductRequestSuccess) l.onProductRequestSuccess(list);
        },
        automaticTimes());
}

void ScriptedPurchasePlugin::purchase(const std::string& productName)
{
    if (!record("purchase", {productName})) return;
    if (next_) {
        // Copied out before the reset, which destroys the strings that deliver still needs.
        const Next next = *next_;
        next_.reset();
        deliver(next.answer, next.name.empty() ? productName : next.name, next.message, answerTimes());
        return;
    }
    waiting_.push_back(productName);
}

void ScriptedPurchasePlugin::restore()
{
    if (!record("restore")) return;
    report(
        [](const PurchaseListener& l) {
            if (l.onRestoreComplete) l.onRestoreComplete(true, "");
        },
        automaticTimes());
}

void ScriptedPurchasePlugin::setProducts(std::vector<Product> products)
{
    products_ = std::move(products);
    productsGiven_ = true;
}

void ScriptedPurchasePlugin::answerPurchase(PurchaseAnswer answer, const std::string& name,
                                            const std::string& message)
{
    if (waiting_.empty()) {
        // Only one early answer is kept; another one before the next purchase replaces it.
        next_ = Next{answer, name, message};
        return;
    }
    // The oldest purchase is used up even when name points to a different product.
    const std::string asked = waiting_.front();
    waiting_.pop_front();
    deliver(answer, name.empty() ? asked : name, message, answerTimes());
}

void ScriptedPurchasePlugin::reportPurchase(PurchaseAnswer answer, const std::string& name,
                                            const std::string& message, const std::string& purchaseId)
{
    deliver(answer, name, message, answerTimes(), purchaseId);
}

bool ScriptedPurchasePlugin::repeatLastAnswer()
{
    if (!last_) return false;
    // The mode is asked again, so a repeat can itself go out twice or be dropped.
    send(*last_, answerTimes());
    return true;
}

Product ScriptedPurchasePlugin::productFor(const std::string& name) const
{
    for (const auto& p : products_) {
        if (p.name == name) return p;
    }
    // A product outside the list still gets its answer, with nothing but the name filled in.
    return Product{name, {}, {}, {}};
}

void ScriptedPurchasePlugin::deliver(PurchaseAnswer answer, const std::string& name,
                                     const std::string& message, int times, const std::string& purchaseId)
{
    Delivered d{answer, productFor(name), message};
    if (answer == PurchaseAnswer::Ok) {
        d.product.purchaseId = purchaseId.empty() ? newPurchaseId() : purchaseId;
        lastPurchaseId_ = d.product.purchaseId;
    }
    // Kept even when times is 0, so an answer dropped in NeverAnswers can be repeated after the
    // mode changes.
    last_ = d;
    send(d, times);
}

void ScriptedPurchasePlugin::send(const Delivered& d, int times)
{
    const Product& product = d.product;
    const std::string& message = d.message;
    switch (d.answer) {
    case PurchaseAnswer::Ok:
        // product is a reference into d, but the capture copies the object, so the callback does
        // not depend on d staying alive.
        report(
            [product](const PurchaseListener& l) {
                if (l.onSuccess) l.onSuccess(product);
            },
            times);
        break;
    case PurchaseAnswer::Fail:
        report(
            [product, message](const PurchaseListener& l) {
                if (l.onFailure) l.onFailure(product, message);
            },
            times);
        break;
    case PurchaseAnswer::Cancel:
        report(
            [product](const PurchaseListener& l) {
                if (l.onCanceled) l.onCanceled(product);
            },
            times);
        break;
    }
}

} // namespace host
