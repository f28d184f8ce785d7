/*
 * Shows one fixed page and keeps the view from wandering off it. initWebView starts the load, and
 * webviewStartLoading then judges each address the view asks about. Nothing here waits for the
 * page, so showing the popup is left to its opener.
 */
#include "game/front/PrivacyPolicyPopup.h"

#include "engine/base/Log.h"

#include "game/frame/GameConst.h"
#include "game/frame/NativeExt.h"
#include "game/front/PopupParts.h"

bool PrivacyPolicyPopup::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initPopup();
    initMenu();
    initWebView();
    return true;
}

void PrivacyPolicyPopup::initPopup()
{
    setBackLayerColor(engine::Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void PrivacyPolicyPopup::initMenu()
{
    addCloseButton(0, Z_CLOSE, TAG_CLOSE);
}

void PrivacyPolicyPopup::initWebView()
{
    PopupParts::addWebView(this, engine::Rect(WEBVIEW_X, WEBVIEW_Y, WEBVIEW_W, WEBVIEW_H), Z_WEBVIEW,
                           TAG_WEBVIEW, URL_PRIVACY_POLICY);
}

bool PrivacyPolicyPopup::webviewStartLoading(engine::WebView*, const std::string& url)
{
    // The match is exact: the same address with a query or fragment added counts as another page
    // and goes to the browser.
    if (url == URL_PRIVACY_POLICY) return true;
    if (engine::WebView::isWebAddress(url)) {
        NativeExt::NativeLink::launchUrl(url);
    } else {
        engine::Log::warn("privacy", "refused a page address that is not a web address");
    }
    // Refusing the load keeps the policy page in the view, also after the browser was opened.
    return false;
}

void PrivacyPolicyPopup::webviewDidFinishLoading(engine::WebView*, const std::string&) {}

void PrivacyPolicyPopup::webviewDidFailLoading(engine::WebView*, const std::string&)
{
    startClosePopup(0);
}
