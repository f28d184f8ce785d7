// Turns accelerometer readings into counted shakes for the bonus stage. A
// reading counts when any axis goes beyond the threshold (in g); every
// readingsPerShake counting readings make one shake, reported with the
// running count. The detector switches the accelerometer on while it lives.
#pragma once

#include "engine/event/EventListenerAcceleration.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>

class MMDeviceShake : public engine::Node {
public:
    static constexpr float DEFAULT_THRESHOLD = 1.5f;

    MMDeviceShake();
    ~MMDeviceShake() override;
    bool init() override;
    std::string getDescription() const override { return "MMDeviceShake"; }

    void setAccelaration();
    void accelerated(engine::Acceleration* a, engine::Event* event);
    // Counts one reading as if it had passed the threshold.
    void checkCount();
    void removeAccelaration();

    int getShakeCount() const { return shakeCount_; }
    int getReadingCount() const { return readingCount_; }
    float getThreshold() const { return threshold_; }

    int readingsPerShake = 1;
    std::function<void(int)> shakeCallback;

private:
    int shakeCount_ = 0;
    int readingCount_ = 0;
    float threshold_ = DEFAULT_THRESHOLD;
    engine::RefPtr<engine::EventListenerAcceleration> listener_;
};
