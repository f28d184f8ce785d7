// One scheduled local notification: shown once its due time has come.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct Notification {
    int tag = 0;
    int64_t due = 0; // epoch seconds
    std::string text;

    bool operator==(const Notification&) const = default;
};

} // namespace host
