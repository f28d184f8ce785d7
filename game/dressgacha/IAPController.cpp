/*
 * One shared controller stands between the store plug-in and the game. getInstance makes it on
 * demand, and initial registers one lambda per kind of store report before it starts the plug-in.
 * Refresh, Purchase and Restore only pass a request on; the outcome returns later through those
 * lambdas to the on... methods, which turn it into a status for the callback assigned at that
 * moment. A restore is judged by restoredAny, which Restore clears and onRestored sets.
 */
#include "game/dressgacha/IAPController.h"

#include "engine/base/Log.h"
#include "host/Services.h"

namespace {

engine::RefPtr<IAPController>& held()
{
    static engine::RefPtr<IAPController> instance;
    return instance;
}

} // namespace

IAPController* IAPController::getInstance()
{
    auto& instance = held();
    if (!instance) {
        instance = engine::makeRef<IAPController>();
        if (instance) instance->initial();
    }
    return instance.get();
}

bool IAPController::hasInstance()
{
    return static_cast<bool>(held());
}

void IAPController::destroyInstance()
{
    // With no controller this returns before touching the plug-in. Otherwise only the static
    // reference is dropped: another holder of the controller keeps the object, but it gets no more
    // reports.
    auto& instance = held();
    if (!instance) return;
    // Reports still queued must not reach a freed controller.
    host::Services::purchase().setListener({});
    instance.reset();
}

IAPController::IAPController() = default;
IAPController::~IAPController() = default;

// Each report holds the controller while it runs, and each answer calls a
// copy of its callback, so that a callback may replace callbacks or drop the
// controller.
template <class... Args> auto IAPController::report(void (IAPController::*answer)(Args...))
{
    // The lambda captures a plain pointer, so a registered listener does not keep the controller
    // alive by itself. The call goes through a member pointer, so an override in a subclass is the
    // one that runs.
    return [this, answer](Args... args) {
        engine::RefPtr<IAPController> keep(this);
        (this->*answer)(args...);
    };
}

void IAPController::listen()
{
    host::PurchaseListener l;
    l.onInitialized = report(&IAPController::onInitialized);
    l.onSuccess = report(&IAPController::onSuccess);
    l.onFailure = report(&IAPController::onFailure);
    l.onCanceled = report(&IAPController::onCanceled);
    l.onRestored = report(&IAPController::onRestored);
    l.onProductRequestSuccess = report(&IAPController::onProductRequestSuccess);
    l.onProductRequestFailure = report(&IAPController::onProductRequestFailure);
    l.onRestoreComplete = report(&IAPController::onRestoreComplete);
    host::Services::purchase().setListener(std::move(l));
}

void IAPController::initial()
{
    // Calling this again wipes the assigned callbacks, so users must assign theirs afterwards.
    productCallback = nullptr;
    purchaseCallback = nullptr;
    restoreItemCallback = nullptr;
    restoreCallback = nullptr;
    // The listener is in place before init, so the result of the setup has a receiver.
    listen();
    host::Services::purchase().init(CONFIG_ASSET);
}

void IAPController::Refresh()
{
    host::Services::purchase().products();
}

void IAPController::Purchase(const std::string& name)
{
    // This takes the product's name, not its store id; the outcome comes through purchaseCallback.
    host::Services::purchase().purchase(name);
}

void IAPController::Restore()
{
    // Cleared before the request, so that an item from an earlier restore cannot make this one
    // count as a success.
    restoredAny = false;
    host::Services::purchase().restore();
}

void IAPController::onInitialized(bool ok)
{
    if (!ok) engine::Log::info("IAPController", "the store is not available");
}

void IAPController::onSuccess(const host::Product& product)
{
    if (auto cb = purchaseCallback) cb(Success, product);
}

void IAPController::onFailure(const host::Product& product, const std::string&)
{
    if (auto cb = purchaseCallback) cb(Failure, product);
}

void IAPController::onCanceled(const host::Product& product)
{
    if (auto cb = purchaseCallback) cb(Cancelled, product);
}

void IAPController::onRestored(const host::Product& product)
{
    if (auto cb = restoreItemCallback) cb(product);
    // Set even when no item callback is assigned, because onRestoreComplete depends on it.
    restoredAny = true;
}

void IAPController::onProductRequestSuccess(const std::vector<host::Product>& products)
{
    // An empty answer keeps the prices already known.
    if (!products.empty()) {
        std::vector<IAPProduct> cache;
        cache.reserve(products.size());
        for (const auto& p : products)
            cache.push_back({p.name, p.id, p.price});
        setIAPProducts(std::move(cache));
    }
    // An empty list is still a Success here.
    if (auto cb = productCallback) cb(Success);
}

void IAPController::onProductRequestFailure(const std::string&)
{
    if (auto cb = productCallback) cb(Failure);
}

void IAPController::onRestoreComplete(bool ok, const std::string&)
{
    // A restore that ends well but brought back no item is a Failure: ok true with restoredAny
    // false gives Failure.
    if (auto cb = restoreCallback) cb(ok && restoredAny ? Success : Failure);
}
