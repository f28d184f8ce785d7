// What the desktop store needs from the app: a modal that shows the product
// and its price and asks the player to confirm or cancel.
#pragma once

#include "host/Product.h"

#include <functional>

namespace host {

class PurchasePresenter {
public:
    using Answer = std::function<void(bool confirmed)>;

    virtual ~PurchasePresenter() = default;

    // Calls answer once.
    virtual void confirm(const Product& product, Answer answer) = 0;
};

} // namespace host
