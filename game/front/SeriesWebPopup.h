// The maker's list of apps in a web view. Links to the app store leave the
// game for the store; other pages load in the view. It closes with 1 on the
// close button and when the page fails to load.
#pragma once

#include "engine/ui/WebView.h"
#include "game/toolkit/MMBasePopup.h"

#include <string>

class SeriesWebPopup : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_cv.png";
    static constexpr int TAG_CLOSE = 0;
    static constexpr int TAG_WEBVIEW = 1;
    // The close button and the page, both at z 1.
    static constexpr int Z_CHILD = 1;
    static constexpr float WEBVIEW_W = 620.0f;
    static constexpr float WEBVIEW_H = 875.0f;
    static constexpr float WEBVIEW_X = 6.0f;
    static constexpr float WEBVIEW_Y = 5.0f;
    static constexpr int RESULT_CLOSE = 1;

    bool init() override;
    std::string getDescription() const override { return "SeriesWebPopup"; }

    void initPopup();
    void initMenu();
    void initWebView();

    bool webviewStartLoading(engine::WebView* sender, const std::string& url);
    void webviewDidFinishLoading(engine::WebView* sender, const std::string& url);
    void webviewDidFailLoading(engine::WebView* sender, const std::string& url);
};
