// The app's activity as the game sees it: web links, vibration, the version
// name, posts with a share picture and sharing the last screenshot. A post's
// result comes back later to the post listener, on the main thread.
#pragma once

#include "host/Reporter.h"

#include <functional>
#include <string>

namespace host {

class Activity {
public:
    using PostListener = std::function<void(bool posted)>;

    virtual ~Activity() = default;

    // Opens a web page outside the game; false when the link was refused or
    // could not be handed to the system.
    virtual bool openUrl(const std::string& url) = 0;
    // Opens url followed by text, percent-encoded (a link that carries a
    // message, such as a prefilled post).
    virtual bool openUrlEncoded(const std::string& url, const std::string& text) = 0;
    virtual void vibrate(int milliseconds) = 0;
    // "?" when the version cannot be told.
    virtual std::string versionName() = 0;
    // Posts text with a share picture: an asset name such as "sns03" (the
    // extension may be left out) or a path. Reports to the post listener.
    virtual void postText(const std::string& text, const std::string& picture) = 0;
    // Shares "screenshot.jpg" of the writable directory; nothing is reported.
    virtual bool shareScreenshot() = 0;

    void setPostListener(PostListener listener) { posts_.set(std::move(listener)); }

protected:
    void reportPost(bool posted, int times = 1)
    {
        posts_.post(
            [posted](const PostListener& l) {
                if (l) l(posted);
            },
            times);
    }

private:
    Reporter<PostListener> posts_;
};

} // namespace host
