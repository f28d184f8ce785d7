// The native-ad network: an ad rectangle a popup may show once one is loaded.
// The loaded report reaches the listener on the main thread.
#pragma once

#include "host/Reporter.h"

#include <array>
#include <functional>
#include <string>

namespace host {

class NativeAds {
public:
    using LoadedListener = std::function<void()>;

    virtual ~NativeAds() = default;

    virtual void init(const std::string& appId) = 0;
    virtual void load() = 0;
    // Shows the loaded ad in { x, y, width, height } frame pixels, y counted
    // down from the frame's top edge (as phones place their views); a second
    // show moves it. hide() takes it down; the ad stays loaded.
    virtual void show(const std::array<int, 4>& rect) = 0;
    virtual void hide() = 0;

    void setListener(LoadedListener listener) { reports_.set(std::move(listener)); }

protected:
    void reportLoaded(int times = 1)
    {
        reports_.post(
            [](const LoadedListener& l) {
                if (l) l();
            },
            times);
    }

private:
    Reporter<LoadedListener> reports_;
};

} // namespace host
