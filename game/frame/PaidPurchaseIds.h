// The store purchases whose gems the game has credited, remembered so that a
// store reporting one purchase again pays nothing more. Each purchase is kept
// as a digest of its purchase id (16 hex digits): stores' ids differ in
// length and characters, and the digest keeps every entry short and the
// saved text plain. Only the newest MAX_PURCHASE_PAID_IDS are kept, oldest
// first, written as one text of digests separated by commas.
//
// Text read back from a file is taken apart with care: anything that is not
// a digest is dropped, a digest named twice counts once, and only the newest
// MAX_PURCHASE_PAID_IDS are kept.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class PaidPurchaseIds {
public:
    static PaidPurchaseIds fromText(const std::string& text);
    std::string toText() const;

    // False for an empty id: a purchase with no id is never known.
    bool contains(const std::string& purchaseId) const;
    // Remembers the purchase as the newest, dropping the oldest beyond the
    // limit; an empty id is not remembered.
    void add(const std::string& purchaseId);
    // Remembers every purchase of `other`, in its order.
    void addAll(const PaidPurchaseIds& other);
    void clear() { digests_.clear(); }
    size_t size() const { return digests_.size(); }
    bool empty() const { return digests_.empty(); }

    // The digest a purchase id is kept as (64-bit FNV-1a, lowercase hex).
    static std::string digest(const std::string& purchaseId);

private:
    void addDigest(const std::string& digest);

    std::vector<std::string> digests_;
};
