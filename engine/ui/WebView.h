// A web page inside a popup. There is no browser engine in the game: the
// view draws a light panel with the page address and "Open in browser", and
// a click on it hands an http or https address to the link opener (the app
// wires it to the host activity's openUrl). Nothing opens without a click;
// when no opener is set or it fails, the panel says no browser could be opened.
//
// Loading: loadURL asks should-start first (false stops the load), then
// reports did-finish on the next frame the view is running, or did-fail when
// failNextLoad() was called before (tests and automation scripts do that).
// Reports never arrive inside the call that asked for them.
#pragma once

#include "engine/text/Label.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace engine {

class WebView : public Widget {
public:
    using ShouldStartCallback = std::function<bool(WebView* sender, const std::string& url)>;
    using LoadCallback = std::function<void(WebView* sender, const std::string& url)>;
    using LinkOpener = std::function<bool(const std::string& url)>;

    static RefPtr<WebView> create();
    bool init() override;
    std::string getDescription() const override { return "WebView"; }
    std::string getDumpText() const override { return url_; }

    void loadURL(const std::string& url);
    void reload();
    void stopLoading();
    const std::string& getURL() const { return url_; }
    bool isLoading() const { return loading_; }

    void setScalesPageToFit(bool on) { scalesToFit_ = on; }
    bool getScalesPageToFit() const { return scalesToFit_; }

    void setOnShouldStartLoading(ShouldStartCallback cb) { shouldStart_ = std::move(cb); }
    void setOnDidFinishLoading(LoadCallback cb) { didFinish_ = std::move(cb); }
    void setOnDidFailLoading(LoadCallback cb) { didFail_ = std::move(cb); }

    // The next load (of any web view) fails instead of finishing.
    static void failNextLoad(bool on = true);
    // Where a clicked page goes; empty: clicks open nothing.
    static void setLinkOpener(LinkOpener opener);
    // http and https addresses only; anything else is never handed out.
    static bool isWebAddress(const std::string& url);

    void setContentSize(const Size& size) override;
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

protected:
    void onClick() override;

private:
    void finishLoad();
    void openInBrowser();
    void layoutLabels();

    std::string url_;
    bool loading_ = false;
    bool scalesToFit_ = false;
    ShouldStartCallback shouldStart_;
    LoadCallback didFinish_;
    LoadCallback didFail_;
    RefPtr<Label> address_;
    RefPtr<Label> hint_;
};

} // namespace engine
