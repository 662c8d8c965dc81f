// A time as microseconds since 1970 taken apart as a UTC calendar date and
// clock time, for any year: what the journals' times and names are written
// from.
#pragma once

#include <cstdint>

namespace platform {

struct UtcFields {
    std::int64_t year = 1970;
    unsigned month = 1;  // 1 to 12
    unsigned day = 1;    // 1 to 31
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    unsigned micro = 0;  // 0 to 999,999
};

UtcFields UtcFieldsOf(std::int64_t micros);

}  // namespace platform
