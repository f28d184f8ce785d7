// The maker's promotion page in a web view. The popup stays invisible until
// the page has loaded and then drops in from the top; a page that fails
// closes it (with 1) before it was ever seen. Links to the app store leave
// the game for the store. The close button closes with 1.
#pragma once

#include "engine/ui/WebView.h"
#include "game/toolkit/MMBasePopup.h"

#include <string>

class OwnAdPop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_ad.png";
    static constexpr int TAG_CLOSE = 0;
    static constexpr int TAG_WEBVIEW = 1;
    static constexpr int Z_CHILD = 1;
    static constexpr float CLOSE_INSET_X = 30.0f;
    static constexpr float CLOSE_INSET_Y = 60.0f;
    static constexpr float WEBVIEW_W = 600.0f;
    static constexpr float WEBVIEW_H = 500.0f;
    static constexpr float WEBVIEW_X = 20.0f;
    static constexpr float WEBVIEW_Y = 20.0f;
    static constexpr int RESULT_CLOSE = 1;

    bool init() override;
    std::string getDescription() const override { return "OwnAdPop"; }

    void initPopup();
    void initMenu();
    void initWebView();

    bool webviewStartLoading(engine::WebView* sender, const std::string& url);
    void webviewDidFinishLoading(engine::WebView* sender, const std::string& url);
    void webviewDidFailLoading(engine::WebView* sender, const std::string& url);
};
