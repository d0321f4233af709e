#include "platform/posix/signal_cleanup.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::size_t SlotCount = 32;

enum SlotState : int { SlotFree, SlotFilling, SlotArmed, SlotIdle };

// A handler reads only slots marked SlotArmed, whose path is complete; a registration fills a slot
// while it is marked SlotFilling, so an interrupted one is skipped, and a kept place waits as
// SlotIdle. A slot with a descriptor cuts that file back to length; one without removes the path,
// when it names a file by device and inode only while the path still leads to that file.
struct Slot {
    std::atomic<int> state{SlotFree};
    int fd = -1;
    off_t length = 0;
    bool identified = false;
    dev_t device = 0;
    ino_t inode = 0;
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
    for (const int signalNumber : EndingSignals) sigaddset(&set, signalNumber);
    return set;
}

// Set while the handler runs: a handler installed before it may hand the signal back to it.
volatile std::sig_atomic_t handling = 0;

// Async-signal-safe: lstat, unlink, ftruncate, the handler that was there before, and raise.
void RemoveAndEnd(int signalNumber, siginfo_t* info, void* context) {
    if (handling) return;
    handling = 1;
    const int savedErrno = errno;
    for (Slot& slot : slots) {
        if (slot.state.load() != SlotArmed) continue;
        if (slot.fd >= 0) {
            [[maybe_unused]] const int ignored = ::ftruncate(slot.fd, slot.length);
        } else if (!slot.identified) {
            ::unlink(slot.path);
        } else {
            struct stat found {};
            if (::lstat(slot.path, &found) == 0 && found.st_dev == slot.device &&
                found.st_ino == slot.inode)
                ::unlink(slot.path);
        }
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

// The slot taken for a path (fd -1) or a descriptor, or -1 when every one is taken. An empty path
// without a descriptor keeps the place idle.
int Arm(const std::string& path, int fd, off_t length) {
    EndingSignalsHeld held;
    PutHandlerOnTop();
    for (std::size_t i = 0; i < SlotCount; ++i) {
        int expected = SlotFree;
        if (!slots[i].state.compare_exchange_strong(expected, SlotFilling)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].fd = fd;
        slots[i].length = length;
        slots[i].identified = false;
        slots[i].state.store(fd < 0 && path.empty() ? SlotIdle : SlotArmed);
        return static_cast<int>(i);
    }
    return -1;
}

void Free(int& slot) {
    if (slot < 0) return;
    slots[static_cast<std::size_t>(std::exchange(slot, -1))].state.store(SlotFree);
}

}  // namespace

RemoveOnSignal::RemoveOnSignal(const std::string& path) {
    if (path.empty() || path.size() >= PATH_MAX) {
        EndingSignalsHeld held;
        PutHandlerOnTop();
        return;
    }
    slot_ = Arm(path, -1, 0);
}

RemoveOnSignal::RemoveOnSignal() : slot_(Arm("", -1, 0)) {}

namespace {

void Fill(Slot& slot, const std::string& path, bool identified, std::uint64_t device,
          std::uint64_t inode) {
    slot.state.store(SlotFilling);
    if (path.size() >= PATH_MAX) {
        slot.state.store(SlotIdle);
        return;
    }
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.identified = identified;
    slot.device = static_cast<dev_t>(device);
    slot.inode = static_cast<ino_t>(inode);
    slot.state.store(SlotArmed);
}

}  // namespace

void RemoveOnSignal::Watch(const std::string& path, std::uint64_t device, std::uint64_t inode) {
    if (slot_ >= 0) Fill(slots[static_cast<std::size_t>(slot_)], path, true, device, inode);
}

void RemoveOnSignal::Watch(const std::string& path) {
    if (slot_ >= 0) Fill(slots[static_cast<std::size_t>(slot_)], path, false, 0, 0);
}

void RemoveOnSignal::Unwatch() {
    if (slot_ >= 0) slots[static_cast<std::size_t>(slot_)].state.store(SlotIdle);
}

RemoveOnSignal::RemoveOnSignal(RemoveOnSignal&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

void RemoveOnSignal::Disarm() { Free(slot_); }

TruncateOnSignal::TruncateOnSignal(int fd, std::uint64_t length)
    : slot_(fd >= 0 ? Arm("", fd, static_cast<off_t>(length)) : -1) {}

TruncateOnSignal::TruncateOnSignal(TruncateOnSignal&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

void TruncateOnSignal::Disarm() { Free(slot_); }

EndingSignalsHeld::EndingSignalsHeld() {
    const sigset_t ending = EndingSet();
    ::pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
