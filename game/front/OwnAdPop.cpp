#include "game/front/OwnAdPop.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/front/StoreLink.h"
#include "game/toolkit/MMUI.h"

using engine::Widget;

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
    auto button =
        MMUI::createButtonPopClose(engine::Vec2(ps.width - CLOSE_INSET_X, ps.height - CLOSE_INSET_Y));
    if (!button) return;
    button->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED || isClosing()) return;
        if (AudioEngineMN* se = InitScene::sound()) se->seButton();
        startClosePopup(RESULT_CLOSE);
    });
    picture->addChild(button, Z_CHILD, TAG_CLOSE);
}

void OwnAdPop::initWebView()
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    auto web = engine::WebView::create();
    if (!web) return;
    web->setAnchorPoint(engine::Vec2(0, 0));
    web->setContentSize(engine::Size(WEBVIEW_W, WEBVIEW_H));
    web->setPosition(engine::Vec2(WEBVIEW_X, WEBVIEW_Y));
    web->setOnShouldStartLoading(
        [this](engine::WebView* sender, const std::string& url) { return webviewStartLoading(sender, url); });
    web->setOnDidFinishLoading(
        [this](engine::WebView* sender, const std::string& url) { webviewDidFinishLoading(sender, url); });
    web->setOnDidFailLoading(
        [this](engine::WebView* sender, const std::string& url) { webviewDidFailLoading(sender, url); });
    picture->addChild(web, Z_CHILD, TAG_WEBVIEW);
    web->loadURL(URL_ANDROID_OWN_AD);
    web->setScalesPageToFit(true);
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
    startClosePopup(RESULT_CLOSE);
}
