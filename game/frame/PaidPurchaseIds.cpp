/*
 * Keeps a bounded, duplicate-free list of purchase digests and converts it to and from saved text.
 * Adding, merging and loading all end in addDigest, which alone enforces uniqueness, order and
 * limit.
 */
#include "game/frame/PaidPurchaseIds.h"

#include "game/frame/GameConst.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

constexpr size_t kDigestLength = 16;
constexpr char kSeparator = ',';

bool isDigest(const std::string& s)
{
    return s.size() == kDigestLength && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

std::string PaidPurchaseIds::digest(const std::string& purchaseId)
{
    // Saved lists hold these values, so other constants, or multiplying before the XOR, would make
    // stored purchases unrecognisable.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : purchaseId) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[kDigestLength + 1];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

PaidPurchaseIds PaidPurchaseIds::fromText(const std::string& text)
{
    PaidPurchaseIds out;
    size_t start = 0;
    // With end at text.size(), start becomes size + 1 and the loop stops. Empty text or a trailing
    // comma gives an empty entry, which isDigest rejects.
    while (start <= text.size()) {
        size_t end = text.find(kSeparator, start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        if (isDigest(entry)) out.addDigest(entry);
        start = end + 1;
    }
    return out;
}

std::string PaidPurchaseIds::toText() const
{
    std::string out;
    for (const auto& d : digests_) {
        if (!out.empty()) out += kSeparator;
        out += d;
    }
    return out;
}

bool PaidPurchaseIds::contains(const std::string& purchaseId) const
{
    if (purchaseId.empty()) return false;
    return std::find(digests_.begin(), digests_.end(), digest(purchaseId)) != digests_.end();
}

void PaidPurchaseIds::add(const std::string& purchaseId)
{
    if (!purchaseId.empty()) addDigest(digest(purchaseId));
}

void PaidPurchaseIds::addAll(const PaidPurchaseIds& other)
{
    for (const auto& d : other.digests_)
        addDigest(d);
}

void PaidPurchaseIds::addDigest(const std::string& d)
{
    // Removing before appending moves a repeated digest to the newest place: a,b,c plus a gives
    // b,c,a.
    digests_.erase(std::remove(digests_.begin(), digests_.end(), d), digests_.end());
    digests_.push_back(d);
    const auto limit = static_cast<size_t>(MAX_PURCHASE_PAID_IDS);
    // Erases from the front, where the oldest are: one over the limit drops one.
    if (digests_.size() > limit)
        digests_.erase(digests_.begin(), digests_.end() - static_cast<ptrdiff_t>(limit));
}
