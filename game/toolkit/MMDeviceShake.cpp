/*
 * Registers an acceleration listener, filters its readings by strength and turns enough strong
 * ones into a shake. Readings flow from the listener to accelerated, then to checkCount, which
 * calls shakeCallback. init starts the listening and the destructor ends it, since the listener
 * holds a bare pointer to the node.
 */
#include "game/toolkit/MMDeviceShake.h"

#include "engine/scene/Director.h"

#include <cmath>

namespace {

// One reading at a time across every detector: a shake callback that makes
// the engine deliver another reading does not count it inside this one.
bool handlingReading = false;

} // namespace

MMDeviceShake::MMDeviceShake() = default;

MMDeviceShake::~MMDeviceShake()
{
    removeAccelaration();
}

bool MMDeviceShake::init()
{
    if (!Node::init()) return false;
    setAccelaration();
    return true;
}

void MMDeviceShake::setAccelaration()
{
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (listener_) dispatcher->removeEventListener(listener_.get());
    dispatcher->setAccelerometerEnabled(true);
    listener_ = engine::EventListenerAcceleration::create(
        [this](engine::Acceleration* a, engine::Event* e) { accelerated(a, e); });
    if (listener_) dispatcher->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void MMDeviceShake::accelerated(engine::Acceleration* a, engine::Event*)
{
    if (handlingReading || !a) return;
    handlingReading = true;
    // The absolute value makes both directions count, and a reading strong on several axes still
    // counts once.
    if (std::fabs(a->x) > threshold_ || std::fabs(a->y) > threshold_ || std::fabs(a->z) > threshold_)
        checkCount();
    handlingReading = false;
}

void MMDeviceShake::checkCount()
{
    ++readingCount_;
    if (readingCount_ < readingsPerShake) return;
    // With readingsPerShake at 3, the third strong reading restarts the count at 0 and reports one
    // shake. Resetting before the callback leaves the counters settled when it runs.
    readingCount_ = 0;
    ++shakeCount_;
    if (shakeCallback) {
        auto cb = shakeCallback; // survives the callback replacing itself
        cb(shakeCount_);
    }
}

void MMDeviceShake::removeAccelaration()
{
    if (!listener_) return;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->removeEventListener(listener_.get());
    listener_.reset();
    dispatcher->setAccelerometerEnabled(false);
}
