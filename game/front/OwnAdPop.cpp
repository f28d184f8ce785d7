/*
 * Shows a web page in a popup whose appearance is driven by the page's load. init builds the
 * frame, the close button and the web view, whose loading starts at once; the load reports then
 * either start the show or start the close. StoreLink decides for each address whether the view
 * may open it.
 */
#include "game/front/OwnAdPop.h"

#include "game/frame/GameConst.h"
#include "game/front/PopupParts.h"
#include "game/front/StoreLink.h"

bool OwnAdPop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initPopup();
    initMenu();
    initWebView();
    return true;
}

void OwnAdPop::initPopup()
{
    setBackLayerColor(engine::Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_TOP, 0);
}

void OwnAdPop::initMenu()
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    const engine::Size ps = picture->getContentSize();
    // The insets count from the picture's upper right corner, so the button follows if the picture
    // changes size.
    addCloseButton(engine::Vec2(ps.width - CLOSE_INSET_X, ps.height - CLOSE_INSET_Y), RESULT_CLOSE, Z_CHILD,
                   TAG_CLOSE);
}

void OwnAdPop::initWebView()
{
    PopupParts::addWebView(this, engine::Rect(WEBVIEW_X, WEBVIEW_Y, WEBVIEW_W, WEBVIEW_H), Z_CHILD,
                           TAG_WEBVIEW, URL_ANDROID_OWN_AD);
}

bool OwnAdPop::webviewStartLoading(engine::WebView*, const std::string& url)
{
    return StoreLink::shouldStart(url, STORE_WEB_HOST);
}

void OwnAdPop::webviewDidFinishLoading(engine::WebView*, const std::string&)
{
    // A page that arrives after the popup began to close shows nothing.
    if (!isClosing()) startShowPopup();
}

void OwnAdPop::webviewDidFailLoading(engine::WebView*, const std::string&)
{
    // Gives the same result as the close button, so the opener cannot tell a failed page from a
    // dismissal.
    startClosePopup(RESULT_CLOSE);
}
