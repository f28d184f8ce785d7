#include "game/front/PrivacyPolicyPopup.h"

#include "engine/base/Log.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/frame/NativeExt.h"
#include "game/toolkit/MMUI.h"

using engine::Widget;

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
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    auto button = MMUI::createButtonPopClose(picture);
    if (!button) return;
    button->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED || isClosing()) return;
        InitScene* root = InitScene::sharedInstance();
        if (root->audioEngine) root->audioEngine->seButton();
        startClosePopup(0);
    });
    picture->addChild(button, Z_CLOSE, TAG_CLOSE);
}

void PrivacyPolicyPopup::initWebView()
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    auto web = engine::WebView::create();
    if (!web) return;
    web->setContentSize(engine::Size(WEBVIEW_W, WEBVIEW_H));
    web->setAnchorPoint(engine::Vec2(0, 0));
    web->setPosition(engine::Vec2(WEBVIEW_X, WEBVIEW_Y));
    web->setOnShouldStartLoading(
        [this](engine::WebView* sender, const std::string& url) { return webviewStartLoading(sender, url); });
    web->setOnDidFinishLoading(
        [this](engine::WebView* sender, const std::string& url) { webviewDidFinishLoading(sender, url); });
    web->setOnDidFailLoading(
        [this](engine::WebView* sender, const std::string& url) { webviewDidFailLoading(sender, url); });
    picture->addChild(web, Z_WEBVIEW, TAG_WEBVIEW);
    web->loadURL(URL_PRIVACY_POLICY);
    web->setScalesPageToFit(true);
}

bool PrivacyPolicyPopup::webviewStartLoading(engine::WebView*, const std::string& url)
{
    if (url == URL_PRIVACY_POLICY) return true;
    if (engine::WebView::isWebAddress(url)) {
        NativeExt::NativeLink::launchUrl(url);
    } else {
        engine::Log::warn("privacy", "refused a page address that is not a web address");
    }
    return false;
}

void PrivacyPolicyPopup::webviewDidFinishLoading(engine::WebView*, const std::string&) {}

void PrivacyPolicyPopup::webviewDidFailLoading(engine::WebView*, const std::string&)
{
    startClosePopup(0);
}
