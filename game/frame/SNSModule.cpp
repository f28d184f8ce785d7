/*
 * The launch methods all end in post(), which hands the text and picture to the host's activity.
 * The result comes back through the listener to announce(), which sends it out as one custom
 * event. Nothing about the post is remembered here, so matching a result to its caller is left to
 * whoever receives the event.
 */
#include "game/frame/SNSModule.h"

#include "engine/base/Value.h"
#include "engine/scene/Director.h"
#include "host/Services.h"

namespace {

void announce(bool posted)
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        SNSModule::EVENT_POST_COMPLETED, engine::Value(posted));
}

} // namespace

// The listener is set with every post: the host may have been given a fresh
// activity since the last one.
void SNSModule::post(const std::string& text, const std::string& picture)
{
    host::Activity& activity = host::Services::activity();
    // Set before postText, so that a result reported during that call already finds its listener.
    activity.setPostListener([](bool posted) {
        if (posted) {
            onPostTwitterCompleted();
        } else {
            onPostTwitterFailed();
        }
    });
    activity.postText(text, picture);
}

void SNSModule::launchTwitterURI(const std::string& text, const std::string& picture)
{
    post(text, picture);
}

void SNSModule::saveScreenshot()
{
    host::Services::activity().shareScreenshot();
}

void SNSModule::launchTwitter(const std::string& text, const std::string& picture)
{
    post(text, picture);
}

void SNSModule::launchWeibo(const std::string& text, const std::string& picture)
{
    post(text, picture);
}

void SNSModule::tweet() {}
void SNSModule::callbackCustomModule(bool) {}
void SNSModule::setWeiboToken(const std::string&) {}

std::string SNSModule::getWeiboToken()
{
    return {};
}

void SNSModule::onPostTwitterCompleted()
{
    announce(true);
}

void SNSModule::onPostTwitterFailed()
{
    announce(false);
}
