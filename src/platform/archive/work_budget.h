// A bound on the processor time one extraction may take, for code whose every path cannot be
// shown to make progress: a library's loops, which are not ours, or a decoder's outer loop. It is
// looked at where such code calls back or goes round, never by leaving it from outside: once
// spent it stays spent, the code is made to stop as for damaged data, and the member counts as
// damaged. A sound member within the engine's caps (MaxMemberSize, the bytes a solid search may
// pass) takes a small part of it.
#pragma once

#include <chrono>

class WorkBudget {
public:
    static constexpr std::chrono::milliseconds Default{5000};

    // From now on, the calling thread may use allowed processor time.
    explicit WorkBudget(std::chrono::nanoseconds allowed = Default);

    // True once the thread has used more than it was allowed. Costs a system call: a loop asks
    // every so many rounds, not at each.
    bool Spent();

private:
    std::chrono::nanoseconds deadline_;
    bool spent_ = false;
};
