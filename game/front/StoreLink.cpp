/*
 * The host is cut out of the address and brought to one plain form, then compared with the store's
 * host, and the result decides whether a page loads.
 */
#include "game/front/StoreLink.h"

#include "engine/base/Log.h"
#include "engine/ui/WebView.h"

#include "game/frame/NativeExt.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lower(std::string s)
{
    // tolower is undefined for negative values, so the characters are taken as unsigned.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

} // namespace

std::string StoreLink::hostOf(const std::string& url)
{
    if (!engine::WebView::isWebAddress(url)) return {};
    const size_t start = url.find("://") + 3;
    const size_t end = url.find_first_of("/?#\\", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (const size_t colon = authority.find(':'); colon != std::string::npos) authority.erase(colon);
    if (!authority.empty() && authority.back() == '.') authority.pop_back();
    return lower(authority);
}

bool StoreLink::isStoreAddress(const std::string& url, const std::string& storeHost)
{
    const std::string host = hostOf(url);
    const std::string store = lower(storeHost);
    if (host.empty() || store.empty()) return false;
    if (host == store) return true;
    // The size test keeps the dot's index in range. For the store a.b, x.a.b passes; .a.b is too
    // short, and yxa.b has an x where the dot must be.
    return host.size() > store.size() + 1 &&
           host.compare(host.size() - store.size(), store.size(), store) == 0 &&
           host[host.size() - store.size() - 1] == '.';
}

bool StoreLink::shouldStart(const std::string& url, const std::string& storeHost)
{
    if (!engine::WebView::isWebAddress(url)) {
        engine::Log::warn("promo", "refused a page address that is not a web address");
        return false;
    }
    if (!isStoreAddress(url, storeHost)) return true;
    NativeExt::NativeLink::launchUrl(url);
    return false;
}
