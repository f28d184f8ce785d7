#include "game/front/PopupParts.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/InitScene.h"
#include "game/toolkit/MMUI.h"

#include <utility>

using engine::Widget;

engine::Button* PopupParts::addCloseButton(MMBasePopup* popup, int result, int z, int tag)
{
    engine::Sprite* picture = popup ? popup->getPopup() : nullptr;
    if (!picture) return nullptr;
    return attachCloseButton(popup, MMUI::createButtonPopClose(picture), result, z, tag);
}

engine::Button* PopupParts::addCloseButton(MMBasePopup* popup, const engine::Vec2& pos, int result, int z,
                                           int tag)
{
    if (!popup || !popup->getPopup()) return nullptr;
    return attachCloseButton(popup, MMUI::createButtonPopClose(pos), result, z, tag);
}

engine::Button* PopupParts::attachCloseButton(MMBasePopup* popup, engine::RefPtr<engine::Button> button,
                                              int result, int z, int tag)
{
    if (!button) return nullptr;
    // The button lives on the popup's picture, so the popup outlives every press.
    button->addTouchEventListener([popup, result](engine::Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED || popup->isClosing()) return;
        if (AudioEngineMN* se = InitScene::sound()) se->seButton();
        popup->startClosePopup(result);
    });
    popup->getPopup()->addChild(button, z, tag);
    return button.get();
}

engine::WebView* PopupParts::addWebView(MMBasePopup* popup, const engine::Rect& frame, int z, int tag,
                                        const std::string& url,
                                        engine::WebView::ShouldStartCallback shouldStart,
                                        engine::WebView::LoadCallback didFinish,
                                        engine::WebView::LoadCallback didFail)
{
    engine::Sprite* picture = popup ? popup->getPopup() : nullptr;
    if (!picture) return nullptr;
    auto web = engine::WebView::create();
    if (!web) return nullptr;
    web->setAnchorPoint(engine::Vec2(0, 0));
    web->setContentSize(frame.size);
    web->setPosition(frame.origin);
    web->setOnShouldStartLoading(std::move(shouldStart));
    web->setOnDidFinishLoading(std::move(didFinish));
    web->setOnDidFailLoading(std::move(didFail));
    picture->addChild(web, z, tag);
    web->loadURL(url);
    web->setScalesPageToFit(true);
    return web.get();
}
