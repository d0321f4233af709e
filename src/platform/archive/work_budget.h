// A bound on the processor time that work without progress may take, for code whose every path
// cannot be shown to make progress: a library's loops, which are not ours, or a decoder's outer
// loop. It is looked at where such code calls back or goes round, never by leaving it from
// outside: once spent it stays spent, the code is made to stop as for damaged data, and the
// member counts as damaged. Progress (new input read, a member passed, a stretch of output
// written) gives the work its whole allowance again, so that a sound archive of any size within
// the engine's caps is never cut short, however slow its method.
#pragma once

#include <chrono>

class WorkBudget {
public:
    static constexpr std::chrono::milliseconds Default{5000};

    // From now on, the calling thread may use allowed processor time between two looks that
    // see progress.
    explicit WorkBudget(std::chrono::nanoseconds allowed = Default);

    // The work moved on: the next look starts the allowance afresh.
    void Progress() { progressed_ = true; }

    // True once the thread has used more than it was allowed since the last progress seen.
    // Costs a system call: a loop asks every so many rounds, not at each.
    bool Spent();

private:
    std::chrono::nanoseconds allowed_;
    std::chrono::nanoseconds deadline_;
    bool progressed_ = false;
    bool spent_ = false;
};
