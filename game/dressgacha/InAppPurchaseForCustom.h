// The game's purchase logic: the four gem packs by their store ids, the
// credit of a bought pack, the prices for the shop, and two events to the
// screens ("IAPPriceEndCallbackForPop" after a product list,
// "IAPEndCallbackForPop" with the status after a purchase).
//
// Bought gems are capped at MAX_ITEM_GEM, but a credit never takes gems
// away: a player who already holds more keeps them. A pack the store
// reports before the game state exists is held and credited once the root
// scene's loading calls saveHoldItem. A success that credits nothing (an
// unknown product, an empty pack, gems already at the cap) is reported as a
// failure, so the shop never thanks the player for gems that did not come.
#pragma once

#include "engine/scene/Node.h"
#include "host/Product.h"

#include "game/dressgacha/IAPController.h"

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

    std::vector<std::string> productIds;
    int holdItemCount = 0;

private:
    // The purchase logic the controller's callbacks point at.
    static InAppPurchaseForCustom* callbackOwner_;
    // Held, so that the controller outlives this logic whatever order the
    // process takes them down in (its static owner may go first at exit).
    engine::RefPtr<IAPController> controller_;
};
