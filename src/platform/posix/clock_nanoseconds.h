// A host clock's reading as one count of nanoseconds, for stamps and intervals compared by
// subtraction.
#pragma once

#include <time.h>

#include <cstdint>

inline std::int64_t ClockNanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
