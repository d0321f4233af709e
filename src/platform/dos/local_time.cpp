#include "platform/dos/local_time.h"

#include <stdlib.h>

#include <ctime>

LocalDateTime ToLocalDateTime(std::int64_t secondsSinceEpoch) {
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm parts{};
    if (!localtime_r(&time, &parts)) return {};
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

void SetUpLocalTime() {
    // The zone the C library takes when TZ is unset; a leading colon says it is a file.
    if (::getenv("TZ") == nullptr) ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}
