// The game's purchase logic: the four gem packs by their store ids, the
// credit of a bought pack, the prices for the shop, and two events to the
// screens ("IAPPriceEndCallbackForPop" after a product list,
// "IAPEndCallbackForPop" with the status after a purchase).
//
// Bought gems are capped at MAX_ITEM_GEM, but a credit never takes gems
// away: a player who already holds more keeps them. A pack the store
// reports before the game state exists is held and credited once the root
// scene's loading calls saveHoldItem (less any the saved state shows were
// paid in an earlier run). A success that credits nothing (an
// unknown product, an empty pack, gems already at the cap) is reported as a
// failure, so the shop never thanks the player for gems that did not come.
//
// A store may deliver one purchase's success twice, or again after a
// restart: each purchase id is paid once. The ids of credited packs are saved
// with the gems (GameDM::setPurchasePaid), and a success the game already
// paid is dropped without a word to the shop, which may be waiting for
// another purchase. A store that gives no purchase id is paid once per
// purchase the game asked it for in this run.
#pragma once

#include "engine/scene/Node.h"
#include "host/Product.h"

#include "game/dressgacha/IAPController.h"
#include "game/frame/PaidPurchaseIds.h"

#include <string>
#include <vector>

class InAppPurchaseForCustom : public engine::Node {
public:
    static engine::RefPtr<InAppPurchaseForCustom> create();
    InAppPurchaseForCustom();
    ~InAppPurchaseForCustom() override;
    bool init() override;
    std::string getDescription() const override { return "InAppPurchaseForCustom"; }

    void initIAP();
    void requestProductEndCallback(IAPController::IAPStatus status);
    void requestPurchaseEndCallback(IAPController::IAPStatus status, const host::Product& product);
    // Credits (or holds) the gems of a bought pack; false when it gives none.
    bool setDB(const host::Product& product);
    // Buys pack i; an unknown pack is reported as a failure at once.
    void putAppPurchase(int i);
    void requestAppPurchasePrice();
    bool isPriceGetEnd();
    std::string getPurchasePrice(int i);
    void saveHoldItem();

    // gems + n, capped at MAX_ITEM_GEM, never below gems.
    static int creditedGems(int gems, int n);
    // A success for a purchase that has been paid (or, without a purchase
    // id, one that no purchase of this run is waiting for).
    bool isPaidAlready(const host::Product& product) const;

    std::vector<std::string> productIds;
    int holdItemCount = 0;

private:
    // The purchases behind holdItemCount. A store repeats its reports as it
    // starts, before the game state is read, so each is checked against the
    // saved ids when the held gems are credited.
    struct Held {
        std::string purchaseId;
        int gems;
    };
    std::vector<Held> held_;
    PaidPurchaseIds heldIds_;
    // Purchases asked of the store and not answered yet.
    int purchasesWaiting_ = 0;

    // The purchase logic the controller's callbacks point at.
    static InAppPurchaseForCustom* callbackOwner_;
    // Held, so that the controller outlives this logic whatever order the
    // process takes them down in (its static owner may go first at exit).
    engine::RefPtr<IAPController> controller_;
};
