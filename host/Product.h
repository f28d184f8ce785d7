// A product of the store: `name` is the name the game buys it by, `id` the
// store's product id, `title` what the player reads, `price` the price as
// the store shows it ("¥120").
//
// On a success or restored report, `purchaseId` is the store's id of that
// one purchase (its order): a new purchase of the same product has a new
// one, while a store that delivers the same purchase again repeats it. It is
// empty in product lists and from a store that gives none.
#pragma once

#include <string>

namespace host {

struct Product {
    std::string name;
    std::string id;
    std::string title;
    std::string price;
    std::string purchaseId = {};

    bool operator==(const Product&) const = default;
};

} // namespace host
