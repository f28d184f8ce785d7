// Posts and screenshot sharing through the app's activity. A post's result
// comes back from the host on the main thread and is announced as
// "ce_SnsModuleTwitterCompleted" with a bool (true: posted); SNSCustom
// relays it to whoever started the post.
#pragma once

#include <string>

class SNSModule {
public:
    static constexpr const char* EVENT_POST_COMPLETED = "ce_SnsModuleTwitterCompleted";

    SNSModule() = delete;

    // Posts text with a share picture ("sns03").
    static void launchTwitterURI(const std::string& text, const std::string& picture);
    // Shares "screenshot.jpg" of the writable directory.
    static void saveScreenshot();
    static void launchTwitter(const std::string& text, const std::string& picture);
    static void launchWeibo(const std::string& text, const std::string& picture);
    static void tweet();
    static void callbackCustomModule(bool ok);
    static void setWeiboToken(const std::string& token);
    static std::string getWeiboToken();

    // The activity's reports.
    static void onPostTwitterCompleted();
    static void onPostTwitterFailed();

private:
    static void post(const std::string& text, const std::string& picture);
};
