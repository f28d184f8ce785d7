// The store for tests and scripted runs. init reads the configuration asset
// like the desktop store (unless setProducts gave a list) and reports by
// itself, as do product requests and restores. A purchase waits for
// answerPurchase; an answer given while none waits is kept for the next
// purchase. reportPurchase delivers a result nobody asked for, as a store
// does with a purchase left over from an earlier run. In NotReady mode init
// reports false and product requests fail.
//
// Every success carries a purchase id of its own ("order-<wall clock>-<n>",
// n counting the successes of the process), the same on each delivery of
// that answer (AnswersTwice), so it differs from run to run as long as the
// clock moves on. repeatLastAnswer delivers the last answer once more, as a
// store that reports one purchase twice.
#pragma once

#include "host/PurchasePlugin.h"
#include "host/scripted/ScriptedService.h"

#include <deque>
#include <optional>

namespace host {

enum class PurchaseAnswer { Ok, Fail, Cancel };

class ScriptedPurchasePlugin : public PurchasePlugin, public ScriptedService {
public:
    ScriptedPurchasePlugin();

    void init(const std::string& configAssetName) override;
    void products() override;
    void purchase(const std::string& productName) override;
    void restore() override;

    void setProducts(std::vector<Product> products);
    // name, when given, says which product the answer is for; otherwise the
    // product of the oldest waiting purchase (or of the next one).
    void answerPurchase(PurchaseAnswer answer, const std::string& name = {},
                        const std::string& message = "purchase failed");
    // purchaseId, when given, is the id a success carries instead of a new one.
    void reportPurchase(PurchaseAnswer answer, const std::string& name,
                        const std::string& message = "purchase failed", const std::string& purchaseId = {});
    // The last answer delivered, once more with the same product and purchase
    // id; false when none was given yet.
    bool repeatLastAnswer();
    // The id of the last success delivered; empty before the first.
    const std::string& lastPurchaseId() const { return lastPurchaseId_; }
    size_t waitingPurchases() const { return waiting_.size(); }

private:
    struct Next {
        PurchaseAnswer answer;
        std::string name;
        std::string message;
    };
    struct Delivered {
        PurchaseAnswer answer;
        Product product;
        std::string message;
    };
    Product productFor(const std::string& name) const;
    void deliver(PurchaseAnswer answer, const std::string& name, const std::string& message, int times,
                 const std::string& purchaseId = {});
    void send(const Delivered& d, int times);

    std::vector<Product> products_;
    bool productsGiven_ = false;
    std::deque<std::string> waiting_;
    std::optional<Next> next_;
    std::optional<Delivered> last_;
    std::string lastPurchaseId_;
};

} // namespace host
