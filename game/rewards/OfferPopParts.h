// Pieces the visitors' offer popups build alike. All three have a button
// that takes the offer (a video, or a post), and tell their owner through a
// copy of their result callback; the two info offers
// also show the visitor, its speech balloon with a hopping gem, and the
// countdown plate of its stay, laid out as the video offer's picture has
// them. Each popup keeps its own tags, layers, texts and events.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "game/rewards/OfferResultCallback.h"
#include "game/toolkit/MMBasePopup.h"

#include <functional>

class OfferPopParts {
public:
    OfferPopParts() = delete;

    // button placed at pos on the picture at z and tag: a press sparkles at
    // pos, a release calls onRelease; neither once the popup began to close.
    static engine::Button* addOfferButton(MMBasePopup* popup, engine::RefPtr<engine::Button> button,
                                          const engine::Vec2& pos, int z, int tag,
                                          std::function<void()> onRelease);
    // The large video button at height y with caption textLine. A release
    // takes guard (the popup's own flag, so one press starts one video) and
    // calls start; none while guard is taken.
    static engine::Button* addMovieButton(MMBasePopup* popup, float y, int textLine, int z, int tag,
                                          bool& guard, std::function<void()> start);

    // Starts the visitor's video when one is ready: the other visitor is
    // sent away with sendAway, the music pauses, the video's result will come
    // as resultEvent, and the popup closes telling its owner the offer was
    // taken. With none ready, the message noMovieText, and guard opens again.
    static void startMovie(MMBasePopup* popup, bool& guard, const OfferResultCallback& result,
                           const char* sendAway, const char* resultEvent, int noMovieText);
    // Tells the owner through a copy of result: it may drop its callback
    // while it runs.
    static void report(const OfferResultCallback& result, MMBasePopup* popup, bool acted);

    // The info visitor's pieces on picture (its figure is
    // InfoChara::addPopupFigure). The balloon with the offer's textLine and a hopping gem.
    static void addBalloon(engine::Node* picture, int textLine, int z, int tag, int textTag, int gemTag);
    // The countdown plate of the stay, its two digits at 0.
    static void addCountPlate(engine::Node* picture, int z, int tag, int tensTag, int unitsTag);
    // The seconds as two digits (0..99) on plate.
    static void showCount(engine::Node* plate, int tensTag, int unitsTag, int seconds);
};
