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

WorkBudget::WorkBudget(std::chrono::nanoseconds allowed) : deadline_(ThreadTime() + allowed) {}

bool WorkBudget::Spent() {
    if (!spent_ && ThreadTime() > deadline_) spent_ = true;
    return spent_;
}
