// The one source of time for the engine and the game.
// Real mode follows the system clock (plus any offset a script or the player
// moved it by); virtual mode, used headless and in tests, only moves when the
// frame loop advances it or a script sets it, so runs are deterministic.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

struct LocalTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4; // 0 = Sunday
    int yearDay = 0; // 0..365
};

class Clock {
public:
    static Clock& instance();

    // Virtual mode starting at the given wall time (epoch seconds).
    void useVirtual(double epochSeconds);
    void useReal();
    bool isVirtual() const { return virtual_; }

    // Epoch seconds (fractional).
    double wallSeconds() const;
    int64_t wallSecondsInt() const;
    // Seconds since the clock was set up; never goes back.
    double monotonic() const;

    // Frame time: in virtual mode both the wall and the monotonic reading move.
    void advance(double dt);
    // Move the wall clock only (the player changing the phone's clock).
    void shiftWall(double seconds);
    void setWall(double epochSeconds);

    // Time zone for calendar time: an IANA name ("Asia/Tokyo"), "UTC", or empty
    // for the system's zone.
    void setZone(const std::string& zone);
    const std::string& zone() const { return zone_; }
    LocalTime localTime(int64_t epochSeconds) const;
    LocalTime localNow() const { return localTime(wallSecondsInt()); }
    // Inverse of localTime (fields may be out of range and are normalised).
    int64_t toEpoch(const LocalTime& t) const;

private:
    Clock();
    bool virtual_ = false;
    double virtualWall_ = 0;
    double virtualMono_ = 0;
    double wallOffset_ = 0;
    double monoStart_ = 0;
    std::string zone_;
};

} // namespace engine
