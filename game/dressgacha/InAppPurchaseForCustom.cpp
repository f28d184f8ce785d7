/*
 * A pack index becomes a store purchase here, and a store success becomes gems. putAppPurchase
 * finds the pack in the controller's product list and counts it as waiting; the answer reaches
 * requestPurchaseEndCallback, which drops repeats, lets setDB credit the gems and sends the final
 * status as an event. Until there is a game state, setDB only holds the gems, and saveHoldItem
 * settles them later. The controller has room for one set of callbacks, so callbackOwner_ records
 * which instance set them last.
 */
#include "game/dressgacha/InAppPurchaseForCustom.h"

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"

#include <algorithm>

InAppPurchaseForCustom* InAppPurchaseForCustom::callbackOwner_ = nullptr;

namespace {

constexpr const char* kTag = "Purchase";

void dispatch(const char* name, engine::Value value = {})
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, std::move(value));
}

} // namespace

engine::RefPtr<InAppPurchaseForCustom> InAppPurchaseForCustom::create()
{
    return engine::makeRef<InAppPurchaseForCustom>();
}

InAppPurchaseForCustom::InAppPurchaseForCustom() = default;

InAppPurchaseForCustom::~InAppPurchaseForCustom()
{
    // If a newer instance has taken over, the callbacks point at it and must stay.
    if (callbackOwner_ != this) return;
    callbackOwner_ = nullptr;
    if (!controller_) return;
    // Both lambdas capture this as a plain pointer, so a later report would call a destroyed
    // object if they were left.
    controller_->productCallback = nullptr;
    controller_->purchaseCallback = nullptr;
}

bool InAppPurchaseForCustom::init()
{
    if (!engine::Node::init()) return false;
    initIAP();
    return true;
}

void InAppPurchaseForCustom::initIAP()
{
    IAPController* iap = IAPController::getInstance();
    // Without a controller productIds stays empty, so putAppPurchase and getPurchasePrice turn
    // down every index.
    if (!iap) return;
    controller_ = engine::RefPtr<IAPController>(iap);
    iap->productCallback = [this](IAPController::IAPStatus status) { requestProductEndCallback(status); };
    iap->purchaseCallback = [this](IAPController::IAPStatus status, const host::Product& product) {
        requestPurchaseEndCallback(status, product);
    };
    callbackOwner_ = this;
    productIds.assign(IN_APP_PURCHASE_IDS.begin(), IN_APP_PURCHASE_IDS.end());
}

void InAppPurchaseForCustom::requestProductEndCallback(IAPController::IAPStatus)
{
    // The status is not passed on; the event only says that the request has ended.
    dispatch(CALLBACK_IAP_PRICE_FOR_POP);
}

void InAppPurchaseForCustom::requestPurchaseEndCallback(IAPController::IAPStatus status,
                                                        const host::Product& product)
{
    // A listener of the event may release the last reference to this object while the method still
    // runs.
    engine::RefPtr<InAppPurchaseForCustom> keep(this);
    // This must come before the count is lowered, since a success without a purchase id is judged
    // by that count. With one purchase waiting, the first such success sees 1 and is paid; a
    // repeat sees 0 and is dropped.
    if (status == IAPController::Success && isPaidAlready(product)) {
        engine::Log::info(kTag, "a success for " + product.name + " that is already paid is dropped");
        return;
    }
    // Failures and cancels count as answers too, and the test keeps an unasked report from taking
    // the count below zero.
    if (purchasesWaiting_ > 0) --purchasesWaiting_;
    if (status == IAPController::Success && !setDB(product)) status = IAPController::Failure;
    dispatch(CALLBACK_IAP_FOR_POP, engine::Value(static_cast<int>(status)));
}

bool InAppPurchaseForCustom::isPaidAlready(const host::Product& product) const
{
    if (product.purchaseId.empty()) return purchasesWaiting_ <= 0;
    // heldIds_ catches a repeat that comes before the game state exists; the saved ids catch one
    // from an earlier run.
    if (heldIds_.contains(product.purchaseId)) return true;
    const GameDM* dm = InitScene::store();
    return dm && dm->isPurchasePaid(product.purchaseId);
}

int InAppPurchaseForCustom::creditedGems(int gems, int n)
{
    // If the cap were 100, 95 gems plus 10 would give 100, while 120 gems would stay 120.
    if (n <= 0 || gems >= MAX_ITEM_GEM) return gems;
    return std::min(GameDM::addSaturated(gems, n), MAX_ITEM_GEM);
}

bool InAppPurchaseForCustom::setDB(const host::Product& product)
{
    const auto found = std::find(productIds.begin(), productIds.end(), product.id);
    // The position in productIds is also the index into PURCHASE_ITEM_NUMS, so both tables must
    // keep the same order. The size test covers an id that has no amount.
    const auto k = static_cast<size_t>(found - productIds.begin());
    if (found == productIds.end() || k >= PURCHASE_ITEM_NUMS.size()) return false;
    const int n = PURCHASE_ITEM_NUMS[k];
    if (n <= 0) return false;

    GameDM* dm = InitScene::sharedInstance()->gameDM.get();
    if (!dm) {
        // The shop hears of a success at once, although the gems reach the player only in
        // saveHoldItem.
        holdItemCount = GameDM::addSaturated(holdItemCount, n);
        held_.push_back({product.purchaseId, n});
        heldIds_.add(product.purchaseId);
        return true;
    }
    const int before = dm->getItemGem();
    const int after = creditedGems(before, n);
    if (after == before) return false;
    // The gems and the paid id are both set before the one save, and the gems before the event,
    // whose listeners read the new count.
    dm->setItemGem(after);
    dm->setPurchasePaid(product.purchaseId);
    dispatch(CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION);
    dm->saveSubData();
    return true;
}

void InAppPurchaseForCustom::putAppPurchase(int i)
{
    if (i >= 0 && static_cast<size_t>(i) < productIds.size()) {
        const auto products = IAPController::getInstance()->getIAPProducts();
        const auto it =
            std::find_if(products.begin(), products.end(),
                         [&](const IAPController::IAPProduct& p) { return p.id == productIds[i]; });
        if (it != products.end()) {
            // Raised only once the product is found, so a pack the store has not listed leaves no
            // purchase waiting and ends in the failure event below.
            ++purchasesWaiting_;
            IAPController::getInstance()->Purchase(it->name);
            return;
        }
    }
    dispatch(CALLBACK_IAP_FOR_POP, engine::Value(static_cast<int>(IAPController::Failure)));
}

void InAppPurchaseForCustom::requestAppPurchasePrice()
{
    IAPController::getInstance()->Refresh();
}

bool InAppPurchaseForCustom::isPriceGetEnd()
{
    const auto products = IAPController::getInstance()->getIAPProducts();
    int priced = 0;
    // Counting stops at the first product without a price: prices on the first, second and fourth
    // give 2, not 3.
    for (const auto& p : products) {
        if (p.price.empty()) break;
        ++priced;
    }
    return priced >= MAX_IAP_ITEM;
}

std::string InAppPurchaseForCustom::getPurchasePrice(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= productIds.size()) return {};
    for (const auto& p : IAPController::getInstance()->getIAPProducts()) {
        if (p.id == productIds[i]) return p.price;
    }
    return {};
}

void InAppPurchaseForCustom::saveHoldItem()
{
    if (held_.empty()) return;
    GameDM* dm = InitScene::sharedInstance()->gameDM.get();
    // Without a game state the held packs stay for a later call.
    if (!dm) return;
    // Summed again from held_ instead of using holdItemCount, because packs the saved state shows
    // as paid must be left out. With 10 and 50 held and the 10 already paid, 50 is credited.
    int gems = 0;
    for (const Held& h : held_)
        if (!dm->isPurchasePaid(h.purchaseId)) gems = GameDM::addSaturated(gems, h.gems);
    dm->setItemGem(creditedGems(dm->getItemGem(), gems));
    dm->setPurchasesPaid(heldIds_);
    dm->saveSubData();
    // Cleared after the credit, so a second call adds nothing.
    holdItemCount = 0;
    held_.clear();
    heldIds_.clear();
}
