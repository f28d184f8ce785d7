// The page view the web-page popups build alike, laid on the popup picture
// with its load reports wired to the popup's own handlers. Each popup keeps
// its own place, tag and address; only the building is shared.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/ui/WebView.h"
#include "game/toolkit/MMBasePopup.h"

#include <string>

class PopupParts {
public:
    PopupParts() = delete;

    // A page view over frame (from the picture's lower-left corner) that
    // loads url scaled to fit, asking the popup's webviewStartLoading and
    // reporting to its webviewDidFinishLoading and webviewDidFailLoading.
    template <class Popup>
    static engine::WebView* addWebView(Popup* popup, const engine::Rect& frame, int z, int tag,
                                       const std::string& url)
    {
        return addWebView(
            popup, frame, z, tag, url,
            [popup](engine::WebView* sender, const std::string& u) {
                return popup->webviewStartLoading(sender, u);
            },
            [popup](engine::WebView* sender, const std::string& u) {
                popup->webviewDidFinishLoading(sender, u);
            },
            [popup](engine::WebView* sender, const std::string& u) {
                popup->webviewDidFailLoading(sender, u);
            });
    }

    static engine::WebView* addWebView(MMBasePopup* popup, const engine::Rect& frame, int z, int tag,
                                       const std::string& url,
                                       engine::WebView::ShouldStartCallback shouldStart,
                                       engine::WebView::LoadCallback didFinish,
                                       engine::WebView::LoadCallback didFail);
};
