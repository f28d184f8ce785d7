// The privacy-policy page in a popup: a web view of the game's privacy
// address with a close button. Only that address opens inside the view;
// any other web address the page asks for goes to the browser outside the
// game, and addresses of any other kind are refused. A page that fails to
// load closes the popup.
#pragma once

#include "engine/ui/WebView.h"
#include "game/toolkit/MMBasePopup.h"

#include <string>

class PrivacyPolicyPopup : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_l.png";
    static constexpr int TAG_CLOSE = 0;
    static constexpr int Z_CLOSE = 1;
    static constexpr int TAG_WEBVIEW = 1;
    static constexpr int Z_WEBVIEW = 1;
    static constexpr float WEBVIEW_W = 666.0f;
    static constexpr float WEBVIEW_H = 1170.0f;
    static constexpr float WEBVIEW_X = 34.0f;
    static constexpr float WEBVIEW_Y = 60.0f;

    bool init() override;
    std::string getDescription() const override { return "PrivacyPolicyPopup"; }

    void initPopup();
    void initMenu();
    void initWebView();

    bool webviewStartLoading(engine::WebView* sender, const std::string& url);
    void webviewDidFinishLoading(engine::WebView* sender, const std::string& url);
    void webviewDidFailLoading(engine::WebView* sender, const std::string& url);
};
