#include "game/front/SeriesWebPopup.h"

#include "game/frame/GameConst.h"
#include "game/front/PopupParts.h"
#include "game/front/StoreLink.h"

bool SeriesWebPopup::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initPopup();
    // The close button lies over the page's corner: made after the page, at
    // the same z, it is drawn over it and takes the touches there first.
    initWebView();
    initMenu();
    return true;
}

void SeriesWebPopup::initPopup()
{
    setBackLayerColor(engine::Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void SeriesWebPopup::initMenu()
{
    addCloseButton(RESULT_CLOSE, Z_CHILD, TAG_CLOSE);
}

void SeriesWebPopup::initWebView()
{
    PopupParts::addWebView(this, engine::Rect(WEBVIEW_X, WEBVIEW_Y, WEBVIEW_W, WEBVIEW_H), Z_CHILD,
                           TAG_WEBVIEW, URL_ALL_STORE_SERIES_AND);
}

bool SeriesWebPopup::webviewStartLoading(engine::WebView*, const std::string& url)
{
    return StoreLink::shouldStart(url, STORE_WEB_HOST);
}

void SeriesWebPopup::webviewDidFinishLoading(engine::WebView*, const std::string&) {}

void SeriesWebPopup::webviewDidFailLoading(engine::WebView*, const std::string&)
{
    // Uses the close button's result, so a failed page looks to the opener like an ordinary close.
    startClosePopup(RESULT_CLOSE);
}
