// The process-wide wrapper of the store's purchase plug-in: it sets the
// plug-in up from its configuration asset, keeps the product list the store
// reports, starts purchases and restores, and hands every result to the
// function objects its user assigns. The store's reports arrive on the main
// thread through the host's queue, never inside the call that caused them.
#pragma once

#include "engine/scene/Node.h"
#include "host/Product.h"

#include <functional>
#include <string>
#include <vector>

class IAPController : public engine::Node {
public:
    static constexpr const char* CONFIG_ASSET = "iap/products.plist";

    enum IAPStatus : int { Success = 0, Failure = 1, Cancelled = 2 };

    struct IAPProduct {
        std::string name; // what the game buys it by
        std::string id;   // the store's product id
        std::string price;
    };

    using ProductCallback = std::function<void(IAPStatus)>;
    using PurchaseCallback = std::function<void(IAPStatus, const host::Product&)>;
    using RestoreItemCallback = std::function<void(const host::Product&)>;
    using RestoreCallback = std::function<void(IAPStatus)>;

    // Made, and the plug-in set up, on first use; kept for the run.
    static IAPController* getInstance();
    static bool hasInstance();
    static void destroyInstance();

    IAPController();
    ~IAPController() override;
    std::string getDescription() const override { return "IAPController"; }

    void initial();
    void Refresh();
    void Purchase(const std::string& name);
    void Restore();

    virtual std::vector<IAPProduct> getIAPProducts() const { return iapProducts; }
    virtual void setIAPProducts(std::vector<IAPProduct> products) { iapProducts = std::move(products); }

    // The plug-in's reports.
    virtual void onInitialized(bool ok);
    virtual void onSuccess(const host::Product& product);
    virtual void onFailure(const host::Product& product, const std::string& message);
    virtual void onCanceled(const host::Product& product);
    virtual void onRestored(const host::Product& product);
    virtual void onProductRequestSuccess(const std::vector<host::Product>& products);
    virtual void onProductRequestFailure(const std::string& message);
    virtual void onRestoreComplete(bool ok, const std::string& message);

    std::vector<IAPProduct> iapProducts;
    ProductCallback productCallback;
    PurchaseCallback purchaseCallback;
    RestoreItemCallback restoreItemCallback;
    RestoreCallback restoreCallback;
    bool restoredAny = false;

private:
    // Points the plug-in's reports at this controller.
    void listen();
    template <class... Args> auto report(void (IAPController::*answer)(Args...));
};
