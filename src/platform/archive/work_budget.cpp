#include "platform/archive/work_budget.h"

#include <ctime>

namespace {

// The calling thread's processor time: what a loop of its own costs, whatever else the machine
// runs at the same time.
std::chrono::nanoseconds ThreadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

WorkBudget::WorkBudget(std::chrono::nanoseconds allowed)
    : allowed_(allowed), deadline_(ThreadTime() + allowed) {}

bool WorkBudget::Spent() {
    if (spent_) return true;
    const std::chrono::nanoseconds now = ThreadTime();
    if (progressed_) {
        progressed_ = false;
        deadline_ = now + allowed_;
        return false;
    }
    spent_ = now > deadline_;
    return spent_;
}
