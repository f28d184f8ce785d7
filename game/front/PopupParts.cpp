/*
 * Builds a web view on a popup's picture and starts its page, returning null if the picture or the
 * view is missing.
 */
#include "game/front/PopupParts.h"

#include <utility>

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
    // With the anchor at the lower left, frame.origin is the view's corner and not its centre.
    web->setAnchorPoint(engine::Vec2(0, 0));
    web->setContentSize(frame.size);
    web->setPosition(frame.origin);
    // The handlers are set before loadURL so that no report of the first load is missed.
    web->setOnShouldStartLoading(std::move(shouldStart));
    web->setOnDidFinishLoading(std::move(didFinish));
    web->setOnDidFailLoading(std::move(didFail));
    picture->addChild(web, z, tag);
    web->loadURL(url);
    web->setScalesPageToFit(true);
    // The picture keeps the view alive; the caller gets a plain pointer that must not outlive it.
    return web.get();
}
