// The store's configuration asset: an XML property list whose root dict holds
// "products", an array of dicts with four strings each:
//   name   the name the game buys the product by
//   id     the store's product id
//   title  the name shown to the player (the name when left out)
//   price  the price text shown to the player
// An entry without a name, id or price, or repeating an earlier name or id,
// is skipped with a log line. A file that does not parse, has no "products"
// array or leaves no product gives an empty list and a log line.
#pragma once

#include "host/Product.h"

#include <string>
#include <vector>

namespace host {

class PurchaseConfig {
public:
    static std::vector<Product> parse(const std::string& xml, const std::string& sourceName = "store config");
    static std::vector<Product> loadAsset(const std::string& assetName);
};

} // namespace host
