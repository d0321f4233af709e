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

// Reads the time zone once for the whole process. Without TZ, the C library reads the zone
// afresh (a stat of /etc/localtime) on every conversion to a calendar time, as libzip makes for
// each member of an archive; TZ naming that same file, set when it is unset, keeps the zone the
// system's and lets the library read it once. Children inherit the same zone.
void SetUpLocalTime();
