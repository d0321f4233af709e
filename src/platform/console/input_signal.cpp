#include "platform/console/input_signal.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace {

constexpr int ArrivalSignal = SIGURG;

// What the handlers need: the descriptor while armed and what it had before. The fields are
// written before fd is set and read only while it is set.
struct Watched {
    volatile std::sig_atomic_t fd = -1;
    bool hadAsync = false;
    int signalNumber = 0;
    f_owner_ex owner{};
};
Watched watched;
std::atomic<bool> arrived{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void NoteArrival(int) { arrived.store(true, std::memory_order_relaxed); }

// Async-signal-safe: fcntl only. O_ASYNC goes first, so nothing is signalled to the owner given
// back.
void GiveBack(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && !watched.hadAsync) ::fcntl(fd, F_SETFL, flags & ~O_ASYNC);
    ::fcntl(fd, F_SETSIG, watched.signalNumber);
    ::fcntl(fd, F_SETOWN_EX, &watched.owner);
}

}  // namespace

bool InputSignal::Arm(int fd) {
    if (Armed()) return true;
    const int flags = ::fcntl(fd, F_GETFL);
    const int signalNumber = ::fcntl(fd, F_GETSIG);
    f_owner_ex owner{};
    if (flags < 0 || signalNumber < 0 || ::fcntl(fd, F_GETOWN_EX, &owner) != 0) return false;
    watched.hadAsync = (flags & O_ASYNC) != 0;
    watched.signalNumber = signalNumber;
    watched.owner = owner;

    // SA_RESTART: an arrival must not break a write to the screen or a file.
    struct sigaction noteArrival {};
    noteArrival.sa_handler = NoteArrival;
    noteArrival.sa_flags = SA_RESTART;
    sigemptyset(&noteArrival.sa_mask);
    ::sigaction(ArrivalSignal, &noteArrival, &previousHandler_);
    fd_ = fd;
    watched.fd = fd;
    arrived.store(true);  // keys typed before the signalling began are waiting unseen

    // The signal before O_ASYNC, and the owner after it: switching O_ASYNC on sets the owner.
    const f_owner_ex self{F_OWNER_PID, ::getpid()};
    if (::fcntl(fd, F_SETSIG, ArrivalSignal) != 0 || ::fcntl(fd, F_SETFL, flags | O_ASYNC) != 0 ||
        ::fcntl(fd, F_SETOWN_EX, &self) != 0) {
        Disarm();
        return false;
    }
    return true;
}

void InputSignal::Disarm() {
    if (!Armed()) return;
    // Given back before forgotten, so that an ending signal in between gives it back as well.
    GiveBack(fd_);
    watched.fd = -1;
    fd_ = -1;
    ::sigaction(ArrivalSignal, &previousHandler_, nullptr);
}

bool InputSignal::TakeMayHaveArrived() {
    if (!Armed()) return true;
    // Cheap when nothing came: a plain load, no read-modify-write.
    if (!arrived.load(std::memory_order_relaxed)) return false;
    return arrived.exchange(false);
}

void InputSignal::DisarmInSignalHandler() {
    const int fd = watched.fd;
    if (fd >= 0) GiveBack(fd);
}
