#include "game/front/SeriesWebPopup.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/front/StoreLink.h"
#include "game/toolkit/MMUI.h"

using engine::Widget;

bool SeriesWebPopup::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initPopup();
    initMenu();
    initWebView();
    return true;
}

void SeriesWebPopup::initPopup()
{
    setBackLayerColor(engine::Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void SeriesWebPopup::initMenu()
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    auto button = MMUI::createButtonPopClose(picture);
    if (!button) return;
    button->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED || isClosing()) return;
        if (AudioEngineMN* se = InitScene::sound()) se->seButton();
        startClosePopup(RESULT_CLOSE);
    });
    picture->addChild(button, Z_CLOSE, TAG_CLOSE);
}

void SeriesWebPopup::initWebView()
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
    web->loadURL(URL_ALL_STORE_SERIES_AND);
    web->setScalesPageToFit(true);
}

bool SeriesWebPopup::webviewStartLoading(engine::WebView*, const std::string& url)
{
    return StoreLink::shouldStart(url, STORE_WEB_HOST);
}

void SeriesWebPopup::webviewDidFinishLoading(engine::WebView*, const std::string&) {}

void SeriesWebPopup::webviewDidFailLoading(engine::WebView*, const std::string&)
{
    startClosePopup(RESULT_CLOSE);
}
