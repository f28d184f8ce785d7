/*
 * Shows a light panel with two labels in place of a page and runs a small load cycle around one
 * stored address. loadURL stores the address and raises loading_; a scheduled finishLoad lowers it
 * and sends one of the two reports. stopLoading lowers the flag and drops the scheduled call, so
 * neither report follows. A click takes the stored address through openInBrowser to the link
 * opener. The fail switch and the opener are static and shared by all web views.
 */
#include "engine/ui/WebView.h"

#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/text/FontLookup.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

constexpr const char* kLoadKey = "ui.web.load";
constexpr float kAddressSize = 22;
constexpr float kHintSize = 28;
constexpr float kMargin = 24;
constexpr const char* kHintText = "Open in browser";
constexpr const char* kNoBrowserText = "No browser could be opened";

bool& failNext()
{
    static bool fail = false;
    return fail;
}

WebView::LinkOpener& opener()
{
    static WebView::LinkOpener open;
    return open;
}

} // namespace

RefPtr<WebView> WebView::create()
{
    return makeRef<WebView>();
}

bool WebView::init()
{
    if (!Widget::init()) return false;
    touchEnabled_ = true;
    const std::string font = FontLookup::cjkFallback().path;
    address_ =
        Label::createWithTTF("", font, kAddressSize, Size(), TextHAlignment::CENTER, TextVAlignment::CENTER);
    hint_ = Label::createWithTTF(kHintText, font, kHintSize, Size(), TextHAlignment::CENTER,
                                 TextVAlignment::CENTER);
    if (!address_ || !hint_) return false;
    address_->setColor(Color3B(60, 60, 70));
    hint_->setColor(Color3B(30, 90, 200));
    addChild(address_, 1);
    addChild(hint_, 1);
    layoutLabels();
    return true;
}

void WebView::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    layoutLabels();
}

void WebView::layoutLabels()
{
    // setContentSize can run before init has made the labels; there is nothing to place then.
    if (!address_ || !hint_) return;
    // A panel 300 wide leaves 300 - 2 * 24 = 252 for the address; one narrower than 48 gives 0,
    // not a negative width.
    address_->setDimensions(std::max(0.0f, size_.width - 2 * kMargin), 0);
    address_->setPosition(size_.width / 2, size_.height / 2 + kHintSize);
    hint_->setPosition(size_.width / 2, size_.height / 2 - kHintSize);
}

void WebView::loadURL(const std::string& url)
{
    if (shouldStart_) {
        RefPtr<WebView> keep(this);
        if (!shouldStart_(this, url)) return;
    }
    url_ = url;
    address_->setString(url);
    hint_->setString(kHintText);
    loading_ = true;
    scheduleOnce([this](float) { finishLoad(); }, 0, kLoadKey);
}

void WebView::reload()
{
    // Goes through loadURL, so should-start is asked again and may refuse.
    if (!url_.empty()) loadURL(url_);
}

void WebView::stopLoading()
{
    loading_ = false;
    unschedule(kLoadKey);
}

void WebView::finishLoad()
{
    if (!loading_) return;
    // Lowered before the callbacks, so a loadURL made inside one raises it again and that load
    // stays pending.
    loading_ = false;
    RefPtr<WebView> keep(this);
    // A copy, because a callback that calls loadURL changes url_ while still reading its argument.
    const std::string url = url_;
    if (failNext()) {
        failNext() = false;
        Log::info("web", "load failed: " + url);
        if (auto cb = didFail_) cb(this, url);
    } else if (auto cb = didFinish_) {
        cb(this, url);
    }
}

void WebView::failNextLoad(bool on)
{
    failNext() = on;
}

void WebView::setLinkOpener(LinkOpener open)
{
    opener() = std::move(open);
}

bool WebView::isWebAddress(const std::string& url)
{
    auto startsWith = [&](const char* prefix) {
        const std::string p(prefix);
        if (url.size() <= p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

void WebView::onClick()
{
    openInBrowser();
}

void WebView::openInBrowser()
{
    if (!isWebAddress(url_)) return;
    auto open = opener();
    // Said on the page itself, where the player is looking.
    if (!open || !open(url_)) hint_->setString(kNoBrowserText);
}

void WebView::draw(DrawList& list, const AffineTransform& nodeToWorld)
{
    const auto a = getDisplayedOpacity();
    list.addRect(nodeToWorld, Rect(0, 0, size_.width, size_.height), Color4B(Color3B(236, 238, 242), a));
    // A frame, so the panel reads as a page on a white popup.
    const Color4B edge(Color3B(190, 194, 204), a);
    list.addRect(nodeToWorld, Rect(0, 0, size_.width, 2), edge);
    list.addRect(nodeToWorld, Rect(0, size_.height - 2, size_.width, 2), edge);
    list.addRect(nodeToWorld, Rect(0, 0, 2, size_.height), edge);
    list.addRect(nodeToWorld, Rect(size_.width - 2, 0, 2, size_.height), edge);
}

} // namespace engine
