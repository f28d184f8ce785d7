// Posts from the game: the text comes from the text table, the share
// picture is "snsNN", and the result reaches the custom event the caller
// named, once, with a bool (true: posted). A new post while one is still
// waiting first answers the waiting caller with false; a result that
// arrives with no post waiting is dropped.
#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace engine {
class EventCustom;
class EventListenerCustom;
} // namespace engine

class SNSCustom {
public:
    static constexpr int SHADOW_TAG = 111111;
    static constexpr int SHADOW_Z = 9999;

    // The one instance, made on first use and kept for the run.
    static SNSCustom* sharedModule();
    ~SNSCustom();

    // kind 0: the visitor's share (picture pictureNo), any other: the
    // petting count (picture 99).
    void postTwitter(int kind, const std::string& eventName, int pictureNo);
    std::string makeText(int kind);
    // The relay of "ce_SnsModuleTwitterCompleted".
    void callbackPostTwitterCompleted(engine::EventCustom* event);

    // A dimming layer over the running scene, and its removal.
    void showShadow();
    void hideShadow();

    // Forgets the post in progress.
    static void resetForTests();

private:
    SNSCustom();
    // Registers the relay unless it is registered (removal by name drops it).
    void listen();

    engine::RefPtr<engine::EventListenerCustom> relay_;
    static std::string _sEventName;
};
