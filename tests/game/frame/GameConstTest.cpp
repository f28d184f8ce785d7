// The constants that must agree with data shipped beside the game.
#include "game/frame/GameConst.h"

#include "engine/io/Plist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The purchase logic buys packs by the product ids of the constants unit; the
// store listing the purchase plug-in reads must name the same ids in the same
// order, or a bought pack would credit the wrong amount or nothing.
TEST(GameConstTest, ProductIdsMatchTheStoreListingInPackOrder)
{
    auto listing =
        engine::plist::readMapFile(std::string(AMBREVALE_SOURCE_DIR) + "/assets/iap/products.plist");
    ASSERT_TRUE(listing);
    const auto& products = (*listing)["products"].asValueVector();
    ASSERT_EQ(products.size(), IN_APP_PURCHASE_IDS.size());
    for (size_t i = 0; i < products.size(); ++i) {
        const auto& product = products[i].asValueMap();
        auto id = product.find("id");
        ASSERT_NE(id, product.end()) << "product " << i;
        EXPECT_EQ(id->second.asString(), IN_APP_PURCHASE_IDS[i]) << "product " << i;
    }
    EXPECT_EQ(PURCHASE_ITEM_NUMS.size(), IN_APP_PURCHASE_IDS.size());
}

} // namespace
