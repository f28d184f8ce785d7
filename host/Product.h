// A product of the store: `name` is the name the game buys it by, `id` the
// store's product id, `title` what the player reads, `price` the price as
// the store shows it ("¥120").
#pragma once

#include <string>

namespace host {

struct Product {
    std::string name;
    std::string id;
    std::string title;
    std::string price;

    bool operator==(const Product&) const = default;
};

} // namespace host
