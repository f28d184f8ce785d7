/*
 * Supplies wall time, monotonic time and calendar conversion from either the system clocks or a
 * pair of virtual counters. The virtual_ flag picks the source for each reading; in real mode
 * changes to the wall time are kept as an offset, so the system clock itself isn't touched.
 * Calendar conversions go through ZoneScope, which changes the process-wide TZ variable under a
 * mutex and puts it back afterwards.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace engine {

namespace {

std::mutex& tzMutex()
{
    static std::mutex m;
    return m;
}

// localtime_r and mktime read TZ; switch it for the duration of the call.
class ZoneScope {
public:
    // The lock is taken before TZ is read and held until the destructor has restored it, so two
    // conversions can't mix up their zones.
    explicit ZoneScope(const std::string& zone) : lock_(tzMutex())
    {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        // Copied, because the setenv below may invalidate the pointer getenv returned.
        if (hadOld_) old_ = old;
        if (!zone.empty()) {
            setenv("TZ", zone.c_str(), 1);
            changed_ = true;
        }
        tzset();
    }
    ~ZoneScope()
    {
        if (changed_) {
            if (hadOld_)
                setenv("TZ", old_.c_str(), 1);
            else
                unsetenv("TZ");
            tzset();
        }
    }

private:
    std::lock_guard<std::mutex> lock_;
    std::string old_;
    bool hadOld_ = false;
    bool changed_ = false;
};

double systemWall()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double systemMono()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

Clock& Clock::instance()
{
    static Clock clock;
    return clock;
}

Clock::Clock() : monoStart_(systemMono()) {}

void Clock::useVirtual(double epochSeconds)
{
    virtual_ = true;
    virtualWall_ = epochSeconds;
    virtualMono_ = 0;
    wallOffset_ = 0;
}

void Clock::useReal()
{
    virtual_ = false;
    wallOffset_ = 0;
    monoStart_ = systemMono();
}

double Clock::wallSeconds() const
{
    return virtual_ ? virtualWall_ : systemWall() + wallOffset_;
}

int64_t Clock::wallSecondsInt() const
{
    // floor rather than a bare cast, which rounds towards zero: -0.5 gives -1, not 0.
    return static_cast<int64_t>(std::floor(wallSeconds()));
}

double Clock::monotonic() const
{
    return virtual_ ? virtualMono_ : systemMono() - monoStart_;
}

void Clock::advance(double dt)
{
    // Ignored in real mode; a negative step is refused so that the monotonic reading can't go
    // back.
    if (!virtual_ || dt <= 0) return;
    virtualWall_ += dt;
    virtualMono_ += dt;
}

void Clock::shiftWall(double seconds)
{
    if (virtual_)
        virtualWall_ += seconds;
    else
        wallOffset_ += seconds;
}

void Clock::setWall(double epochSeconds)
{
    if (virtual_)
        virtualWall_ = epochSeconds;
    else
        wallOffset_ = epochSeconds - systemWall();
}

void Clock::setZone(const std::string& zone)
{
    zone_ = zone;
}

LocalTime Clock::localTime(int64_t epochSeconds) const
{
    ZoneScope scope(zone_);
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime lt;
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.weekday = tm.tm_wday;
    lt.yearDay = tm.tm_yday;
    return lt;
}

int64_t Clock::toEpoch(const LocalTime& lt) const
{
    ZoneScope scope(zone_);
    std::tm tm{};
    tm.tm_year = lt.year - 1900;
    tm.tm_mon = lt.month - 1;
    tm.tm_mday = lt.day;
    tm.tm_hour = lt.hour;
    tm.tm_min = lt.minute;
    tm.tm_sec = lt.second;
    // Lets mktime work out whether daylight saving applies. The weekday and yearDay fields are not
    // read.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

} // namespace engine
