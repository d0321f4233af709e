#include "platform/posix/signal_cleanup.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::size_t SlotCount = 32;

enum SlotState : int { SlotFree, SlotFilling, SlotArmed };

// A handler reads only slots marked SlotArmed, whose path is complete; a registration fills a slot
// while it is marked SlotFilling, so an interrupted one is skipped.
struct Slot {
    std::atomic<int> state{SlotFree};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

Slot slots[SlotCount];
// What was installed before the handler, for each of EndingSignals: it runs after the removal.
struct sigaction before[std::size(EndingSignals)];

std::size_t IndexOf(int signalNumber) {
    for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
        if (EndingSignals[i] == signalNumber) return i;
    }
    return 0;
}

sigset_t EndingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : EndingSignals)
        sigaddset(&set, signalNumber);
    return set;
}

// Async-signal-safe: unlink, the handler that was there before, and raise.
void RemoveAndEnd(int signalNumber, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    for (Slot& slot : slots) {
        if (slot.state.load() == SlotArmed) ::unlink(slot.path);
    }
    const struct sigaction& previous = before[IndexOf(signalNumber)];
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
        if (previous.sa_sigaction != nullptr) previous.sa_sigaction(signalNumber, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signalNumber);
    }
    errno = savedErrno;
    // SA_RESETHAND put the default action back; the signal stays blocked until this returns, and
    // then its default action ends the program.
    ::raise(signalNumber);
}

bool IsOurs(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == RemoveAndEnd;
}

// Pre: the ending signals are held.
void PutHandlerOnTop() {
    struct sigaction ours {};
    ours.sa_sigaction = RemoveAndEnd;
    ours.sa_flags = SA_SIGINFO | SA_RESETHAND;
    ours.sa_mask = EndingSet();  // one ending at a time
    for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
        struct sigaction current {};
        if (::sigaction(EndingSignals[i], nullptr, &current) != 0) continue;
        if (IsOurs(current)) continue;
        if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) continue;
        ::sigaction(EndingSignals[i], &ours, &before[i]);
    }
}

}  // namespace

RemoveOnSignal::RemoveOnSignal(const std::string& path) {
    EndingSignalsHeld held;
    PutHandlerOnTop();
    if (path.empty() || path.size() >= PATH_MAX) return;
    for (std::size_t i = 0; i < SlotCount; ++i) {
        int expected = SlotFree;
        if (!slots[i].state.compare_exchange_strong(expected, SlotFilling)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state.store(SlotArmed);
        slot_ = static_cast<int>(i);
        return;
    }
}

RemoveOnSignal::RemoveOnSignal(RemoveOnSignal&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

void RemoveOnSignal::Disarm() {
    if (slot_ < 0) return;
    slots[static_cast<std::size_t>(std::exchange(slot_, -1))].state.store(SlotFree);
}

EndingSignalsHeld::EndingSignalsHeld() {
    const sigset_t ending = EndingSet();
    ::pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
