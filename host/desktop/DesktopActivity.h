// The activity on the desktop: links open in the system browser, vibration
// asks the app to shake the window, and a post is kept in the writable
// directory as posts/<n>.txt with its picture beside it as posts/<n>.<ext>,
// then reported as posted; the app is told where, to show it.
#pragma once

#include "host/Activity.h"
#include "host/desktop/UrlLauncher.h"

#include <functional>
#include <string>

namespace host {

class DesktopActivity : public Activity {
public:
    using VibrateHook = std::function<void(int milliseconds)>;
    // A post or a shared screenshot has been written, to the file `where`.
    using PostedHook = std::function<void(const std::string& where)>;

    explicit DesktopActivity(UrlLauncher::Spawner spawner = UrlLauncher::spawnDetached);

    void setVibrateHook(VibrateHook hook) { vibrate_ = std::move(hook); }
    void setPostedHook(PostedHook hook) { posted_ = std::move(hook); }

    bool openUrl(const std::string& url) override;
    bool openUrlEncoded(const std::string& url, const std::string& text) override;
    void vibrate(int milliseconds) override;
    std::string versionName() override;
    void postText(const std::string& text, const std::string& picture) override;
    bool shareScreenshot() override;

    // The directory posts go to (under the writable directory).
    static std::string postsDir();

private:
    UrlLauncher launcher_;
    VibrateHook vibrate_;
    PostedHook posted_;
};

} // namespace host
