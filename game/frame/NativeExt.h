// Requests to the app's activity: open a web link outside the game, vibrate,
// and tell the app's version name.
#pragma once

#include <string>

namespace NativeExt {

class NativeLink {
public:
    // One short buzz, as at the end of the bonus stage.
    static constexpr int VIBRATION_MS = 400;

    NativeLink() = delete;

    static void launchUrl(const std::string& url);
    // url followed by text, percent-encoded.
    static void launchUrlEncording(const std::string& url, const std::string& text);
    static void vibration();
    // "?" when the app cannot tell it.
    static std::string getVersion();
    static bool getNetworkReachability();
};

} // namespace NativeExt
