// The address rules of the promotion web pages. A page may link to the app
// store; such a link leaves the game for the store and is not loaded in the
// view. "The store" is the store's own host or a name under it (a dot in
// front), read from the parsed address: a look-alike host, the store's name
// in a path, query or user part, or a scheme other than http(s) is not the
// store. Addresses that are not http(s) at all are never loaded or opened.
#pragma once

#include <string>

class StoreLink {
public:
    StoreLink() = delete;

    // The host of an http(s) address, lower case, without user part, port or
    // a final dot; empty for any other address.
    static std::string hostOf(const std::string& url);
    // Whether url is an http(s) address on storeHost or a name under it.
    static bool isStoreAddress(const std::string& url, const std::string& storeHost);
    // A web view's should-start answer: a store link is opened outside the
    // game and not loaded (false); another http(s) page loads (true); any
    // other address is refused (false).
    static bool shouldStart(const std::string& url, const std::string& storeHost);
};
