/*
 * Turns property-list text into the list of products on sale, in the order of the file. A fault in
 * the file as a whole gives an empty list, while a fault in one entry costs just that entry; both
 * are logged under the source name the caller passed. loadAsset() reads the asset and hands its
 * text to parse(), so both ways in share the same checks.
 */
#include "host/PurchaseConfig.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"

namespace host {

namespace {

constexpr const char* TAG = "Store";

// A missing key and a value of another type both come back as an empty string, so one emptiness
// test covers both. A price stored as a number instead of a string therefore counts as no price.
std::string text(const engine::ValueMap& m, const char* key)
{
    auto it = m.find(key);
    if (it == m.end() || it->second.getType() != engine::Value::Type::String) return {};
    return it->second.asString();
}

} // namespace

std::vector<Product> PurchaseConfig::parse(const std::string& xml, const std::string& sourceName)
{
    auto root = engine::plist::parse(xml);
    if (!root || root->getType() != engine::Value::Type::Map) {
        engine::Log::error(TAG, sourceName + ": not a property list with a dict at the root");
        return {};
    }
    const auto& map = root->asValueMap();
    auto list = map.find("products");
    if (list == map.end() || list->second.getType() != engine::Value::Type::Vector) {
        engine::Log::error(TAG, sourceName + ": no \"products\" array");
        return {};
    }

    std::vector<Product> out;
    int index = 0;
    for (const auto& entry : list->second.asValueVector()) {
        // The index starts at 0 and counts skipped entries too, so a fault in the third dict is
        // logged as product 2.
        const std::string where = sourceName + ": product " + std::to_string(index++);
        if (entry.getType() != engine::Value::Type::Map) {
            engine::Log::error(TAG, where + " is not a dict, skipped");
            continue;
        }
        const auto& m = entry.asValueMap();
        Product p{text(m, "name"), text(m, "id"), text(m, "title"), text(m, "price")};
        if (p.name.empty() || p.id.empty() || p.price.empty()) {
            engine::Log::error(TAG, where + " needs a name, an id and a price, skipped");
            continue;
        }
        // Compares with accepted entries only: of two entries with one name the first wins, and a
        // skipped entry does not reserve its name or id.
        bool repeated = false;
        for (const auto& q : out)
            repeated = repeated || q.name == p.name || q.id == p.id;
        if (repeated) {
            engine::Log::error(TAG, where + " repeats a name or id, skipped");
            continue;
        }
        if (p.title.empty()) p.title = p.name;
        out.push_back(std::move(p));
    }
    if (out.empty()) engine::Log::error(TAG, sourceName + ": no products");
    return out;
}

std::vector<Product> PurchaseConfig::loadAsset(const std::string& assetName)
{
    auto xml = engine::FileUtils::getInstance().getStringFromFile(assetName);
    if (!xml) {
        engine::Log::missingAsset(assetName);
        return {};
    }
    return parse(*xml, assetName);
}

} // namespace host
