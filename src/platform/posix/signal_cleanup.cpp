#include "platform/posix/signal_cleanup.h"

#include <fcntl.h>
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
// when it names a file by device and inode only while the path still leads to that file. With a
// held directory, the path is a name in it, looked at and removed through its handle.
struct Slot {
    std::atomic<int> state{SlotFree};
    int fd = -1;
    int directory = -1;
    off_t length = 0;
    bool identified = false;
    dev_t device = 0;
    ino_t inode = 0;
    char path[PATH_MAX]{};
};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

// Every member of a Slot has its initial value, so the slots are laid out in the program's
// image rather than filled in at each start (which touches 33 pages).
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

// How deep the endings are held (EndingSignalsHeld), and the first ending signal that came
// meanwhile, or 0.
volatile std::sig_atomic_t heldDepth = 0;
volatile std::sig_atomic_t heldSignal = 0;
// Whether the handler has been installed: only a handler of the program's own holds a signal back.
bool handlerInstalled = false;

void RemoveAndEnd(int signalNumber, siginfo_t* info, void* context);

// The handler as it is installed; async-signal-safe, so that it can put itself back.
struct sigaction OurAction() {
    struct sigaction ours {};
    ours.sa_sigaction = RemoveAndEnd;
    ours.sa_flags = SA_SIGINFO | SA_RESETHAND;
    ours.sa_mask = EndingSet();  // one ending at a time
    return ours;
}

// Whether the slot's file may go: the file it watches, or, unwatched, a regular file of the running
// user's in a held directory (anything but a directory by its path): what another user put
// under the name in a shared folder stays. Async-signal-safe.
bool Removable(const Slot& slot) {
    if (slot.directory < 0 && !slot.identified) return true;
    struct stat found {};
    const int looked = slot.directory >= 0
                           ? ::fstatat(slot.directory, slot.path, &found, AT_SYMLINK_NOFOLLOW)
                           : ::lstat(slot.path, &found);
    if (looked != 0) return false;
    if (!slot.identified) return S_ISREG(found.st_mode) && found.st_uid == ::geteuid();
    return found.st_dev == slot.device && found.st_ino == slot.inode;
}

// Async-signal-safe: lstat, fstatat, unlink, unlinkat, ftruncate, sigaction, the handler that
// was there before, and raise.
void RemoveAndEnd(int signalNumber, siginfo_t* info, void* context) {
    if (handling) return;
    if (EndingSignalHeldBack(signalNumber)) {
        const struct sigaction ours = OurAction();
        ::sigaction(signalNumber, &ours, nullptr);
        return;
    }
    handling = 1;
    const int savedErrno = errno;
    for (Slot& slot : slots) {
        if (slot.state.load() != SlotArmed) continue;
        if (slot.fd >= 0) {
            [[maybe_unused]] const int ignored = ::ftruncate(slot.fd, slot.length);
        } else if (Removable(slot)) {
            if (slot.directory >= 0) {
                ::unlinkat(slot.directory, slot.path, 0);
            } else {
                ::unlink(slot.path);
            }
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

// Pre: the ending signals are held (a signal meanwhile finds either handler, and waits).
void PutHandlerOnTop() {
    const struct sigaction ours = OurAction();
    for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
        struct sigaction current {};
        if (::sigaction(EndingSignals[i], nullptr, &current) != 0) continue;
        if (IsOurs(current)) continue;
        if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) continue;
        ::sigaction(EndingSignals[i], &ours, &before[i]);
    }
    handlerInstalled = true;
}

// The slot taken for a descriptor, armed, or for a place (fd -1), idle until Watch fills it; -1
// when every one is taken.
int Arm(int fd, off_t length) {
    EndingSignalsHeld held;
    PutHandlerOnTop();
    for (std::size_t i = 0; i < SlotCount; ++i) {
        int expected = SlotFree;
        if (!slots[i].state.compare_exchange_strong(expected, SlotFilling)) continue;
        slots[i].path[0] = '\0';
        slots[i].fd = fd;
        slots[i].directory = -1;
        slots[i].length = length;
        slots[i].identified = false;
        slots[i].state.store(fd < 0 ? SlotIdle : SlotArmed);
        return static_cast<int>(i);
    }
    return -1;
}

void Free(int& slot) {
    if (slot < 0) return;
    slots[static_cast<std::size_t>(std::exchange(slot, -1))].state.store(SlotFree);
}

}  // namespace

RemoveOnSignal::RemoveOnSignal(const HostPlace& place) {
    if (place.path.empty()) {
        EndingSignalsHeld held;
        PutHandlerOnTop();
        return;
    }
    slot_ = Arm(-1, 0);
    Watch(place);
    if (slot_ >= 0 && slots[static_cast<std::size_t>(slot_)].state.load() != SlotArmed) Disarm();
}

RemoveOnSignal::RemoveOnSignal() : slot_(Arm(-1, 0)) {}

namespace {

// A name in a held directory is kept as that name and the directory's handle; anything else (the
// held directory itself included) by its path.
void Fill(Slot& slot, const HostPlace& place, bool identified, std::uint64_t device,
          std::uint64_t inode) {
    slot.state.store(SlotFilling);
    const bool inHeld = place.Held() && !place.IsHeldDirectory();
    const std::string& path = inHeld ? place.name : place.path;
    if (path.empty() || path.size() >= PATH_MAX) {
        slot.state.store(SlotIdle);
        return;
    }
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.directory = inHeld ? place.directory : -1;
    slot.identified = identified;
    slot.device = static_cast<dev_t>(device);
    slot.inode = static_cast<ino_t>(inode);
    slot.state.store(SlotArmed);
}

}  // namespace

void RemoveOnSignal::Watch(const HostPlace& place, std::uint64_t device, std::uint64_t inode) {
    if (slot_ >= 0) Fill(slots[static_cast<std::size_t>(slot_)], place, true, device, inode);
}

void RemoveOnSignal::Watch(const HostPlace& place) {
    if (slot_ >= 0) Fill(slots[static_cast<std::size_t>(slot_)], place, false, 0, 0);
}

void RemoveOnSignal::Unwatch() {
    if (slot_ >= 0) slots[static_cast<std::size_t>(slot_)].state.store(SlotIdle);
}

RemoveOnSignal::RemoveOnSignal(RemoveOnSignal&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

void RemoveOnSignal::Disarm() { Free(slot_); }

TruncateOnSignal::TruncateOnSignal(int fd, std::uint64_t length)
    : slot_(fd >= 0 ? Arm(fd, static_cast<off_t>(length)) : -1) {}

TruncateOnSignal::TruncateOnSignal(TruncateOnSignal&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

void TruncateOnSignal::Disarm() { Free(slot_); }

bool EndingSignalHeldBack(int signalNumber) {
    if (heldDepth == 0) return false;
    if (heldSignal == 0) heldSignal = signalNumber;
    return true;
}

// Host calls once: the handler is put in place the first time, should nothing have been
// registered yet.
EndingSignalsHeld::EndingSignalsHeld() {
    heldDepth = heldDepth + 1;
    if (!handlerInstalled) PutHandlerOnTop();
}

// A signal that comes after the depth drops to 0 is handled at once, as any other; one noted
// before is raised here, and delivered before raise returns.
EndingSignalsHeld::~EndingSignalsHeld() {
    heldDepth = heldDepth - 1;
    if (heldDepth != 0 || heldSignal == 0) return;
    const int signalNumber = heldSignal;
    heldSignal = 0;
    ::raise(signalNumber);
}
