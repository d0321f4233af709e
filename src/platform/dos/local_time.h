// The system date and file times are local time (the TZ setting holds).
#pragma once

#include <cstdint>

struct LocalDateTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0;
    int second = 0;
};

LocalDateTime ToLocalDateTime(std::int64_t secondsSinceEpoch);
