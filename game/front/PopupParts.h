// Pieces the front's popups build alike: the close button that plays the
// button sound and closes its popup with a result, and the page view of the
// web-page popups, laid on the popup picture with its load reports wired to
// the popup's own handlers. Each popup keeps its own picture, places, tags,
// results and address; only the building is shared.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/ui/Button.h"
#include "engine/ui/WebView.h"
#include "game/toolkit/MMBasePopup.h"

#include <string>

class PopupParts {
public:
    PopupParts() = delete;

    // The close button at the picture's top-right corner, or at pos on the
    // picture. A release closes the popup with result, unless a close has
    // already begun. Null when the popup has no picture.
    static engine::Button* addCloseButton(MMBasePopup* popup, int result, int z, int tag);
    static engine::Button* addCloseButton(MMBasePopup* popup, const engine::Vec2& pos, int result, int z,
                                          int tag);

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

private:
    static engine::Button* attachCloseButton(MMBasePopup* popup, engine::RefPtr<engine::Button> button,
                                             int result, int z, int tag);
};
