#include "platform/console/terminal_session.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <string_view>

#include "platform/console/console_output.h"
#include "platform/posix/signal_cleanup.h"

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP,
                                 SIGQUIT};  // as TerminalSession::previousEnding_
// CAN first ends an escape sequence that a signal may have cut in half.
constexpr std::string_view CancelAndReset = "\x18\x1b[0m\x1b[?25h";
constexpr std::string_view ResetSequence = CancelAndReset.substr(1);

// The one place that signal handlers can reach: what they need to give the terminal back.
// Only the session (one at a time) writes it: the modes before its handlers are installed, the
// flags with single stores that a handler reads whole.
struct SignalRestore {
    int modeFd = -1;
    volatile std::sig_atomic_t outputFd = -1;
    volatile std::sig_atomic_t restoreModes = 0;
    termios original{};
    // The handlers there before the session's, run after the restore: a file cleanup of the
    // program, or whatever embeds it. Written while the session's handlers are not installed.
    struct sigaction previous[std::size(EndingSignals)] = {};
    // The session's own, to be put back by a handler that leaves a signal for later.
    struct sigaction ending {};
};
SignalRestore signalRestore;
std::atomic<bool> resized{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// Set while the handler runs: a handler installed before it may hand the signal back to it.
volatile std::sig_atomic_t restoring = 0;

// The handler there before, for the signal, as the kernel would have run it.
void RunPrevious(int signalNumber, siginfo_t* info, void* context) {
    for (std::size_t index = 0; index < std::size(EndingSignals); ++index) {
        if (EndingSignals[index] != signalNumber) continue;
        const struct sigaction& previous = signalRestore.previous[index];
        if ((previous.sa_flags & SA_SIGINFO) != 0) {
            if (previous.sa_sigaction != nullptr)
                previous.sa_sigaction(signalNumber, info, context);
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signalNumber);
        }
    }
}

// Async-signal-safe: fcntl, tcsetattr and write only, then the handler there before, then the
// signal's own action ends the program.
void RestoreAndReraise(int signalNumber, siginfo_t* info, void* context) {
    if (restoring) return;
    // The program is making a file and registering it: the signal comes again once it has.
    if (EndingSignalHeldBack(signalNumber)) {
        ::sigaction(signalNumber, &signalRestore.ending, nullptr);
        return;
    }
    restoring = 1;
    const int savedErrno = errno;
    InputSignal::DisarmInSignalHandler();
    if (signalRestore.restoreModes)
        ::tcsetattr(signalRestore.modeFd, TCSANOW, &signalRestore.original);
    if (signalRestore.outputFd >= 0) {
        [[maybe_unused]] ssize_t ignored =
            ::write(signalRestore.outputFd, CancelAndReset.data(), CancelAndReset.size());
    }
    RunPrevious(signalNumber, info, context);
    errno = savedErrno;
    // SA_RESETHAND put the default action back; the signal stays blocked until the handler returns.
    ::raise(signalNumber);
}

void NoteResize(int) { resized.store(true); }

}  // namespace

std::optional<TerminalSize> QueryTerminalSize(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return std::nullopt;
    return TerminalSize{size.ws_row, size.ws_col};
}

TerminalSession::TerminalSession(int fd) : fd_(fd) {
    haveOriginal_ = ::tcgetattr(fd_, &original_) == 0;
}

TerminalSession::~TerminalSession() { Restore(); }

bool TerminalSession::EnterRawMode() {
    if (!haveOriginal_) return false;
    if (raw_ || suspended_ || restored_) return true;
    signalRestore.modeFd = fd_;
    signalRestore.original = original_;
    InstallHandlers();
    termios raw = original_;
    raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);  // ISIG stays: Ctrl-C is SIGINT
    raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;  // a stopped program would leave the terminal raw
    if (::tcsetattr(fd_, TCSANOW, &raw) != 0) return false;
    signalRestore.restoreModes = 1;
    raw_ = true;
    return true;
}

void TerminalSession::ShowsScreenOn(int outputFd) { signalRestore.outputFd = outputFd; }

void TerminalSession::LeaveRawMode() {
    arrivals_.Disarm();  // the descriptor is shared: the shell and a child get it back as it was
    if (raw_) ::tcsetattr(fd_, TCSANOW, &original_);
    raw_ = false;
    signalRestore.restoreModes = 0;
    if (signalRestore.outputFd >= 0) WriteConsoleBytes(signalRestore.outputFd, ResetSequence);
}

void TerminalSession::Restore() {
    if (restored_) return;
    restored_ = true;
    LeaveRawMode();
    RemoveHandlers();
    signalRestore.outputFd = -1;
}

void TerminalSession::Suspend() {
    if (!raw_) return;
    LeaveRawMode();
    suspended_ = true;
}

void TerminalSession::Resume() {
    if (!suspended_) return;
    suspended_ = false;
    EnterRawMode();
    // Keys typed while the child ran count as arrived when the signalling starts again.
    if (raw_ && watchedFd_ >= 0) arrivals_.Arm(watchedFd_);
    repaintNeeded_ = true;
}

bool TerminalSession::KeysMayBeWaiting(int inputFd) {
    if (!raw_) return true;
    if (watchedFd_ < 0) {
        watchedFd_ = inputFd;
        arrivals_.Arm(inputFd);
    }
    return arrivals_.TakeMayHaveArrived();
}

bool TerminalSession::TakeRepaintNeeded() {
    bool wasResized = resized.exchange(false);
    bool afterChild = repaintNeeded_;
    repaintNeeded_ = false;
    return wasResized || afterChild;
}

void TerminalSession::InstallHandlers() {
    if (handlersInstalled_) return;
    handlersInstalled_ = true;
    struct sigaction ending {};
    ending.sa_sigaction = RestoreAndReraise;
    ending.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&ending.sa_mask);
    for (const int signalNumber : EndingSignals)
        sigaddset(&ending.sa_mask, signalNumber);  // one ending at a time
    signalRestore.ending = ending;
    // A signal the process ignores (SIGHUP under nohup) stays ignored.
    for (std::size_t index = 0; index < std::size(EndingSignals); ++index) {
        ::sigaction(EndingSignals[index], nullptr, &previousEnding_[index]);
        signalRestore.previous[index] = previousEnding_[index];
    }
    for (std::size_t index = 0; index < std::size(EndingSignals); ++index) {
        const struct sigaction& previous = previousEnding_[index];
        if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(EndingSignals[index], &ending, nullptr);
    }
    // No SA_RESTART: a resize wakes a keyboard wait, so that the screen can be painted again.
    struct sigaction winch {};
    winch.sa_handler = NoteResize;
    sigemptyset(&winch.sa_mask);
    ::sigaction(SIGWINCH, &winch, &previousWinch_);
}

void TerminalSession::RemoveHandlers() {
    if (!handlersInstalled_) return;
    handlersInstalled_ = false;
    for (std::size_t index = 0; index < std::size(EndingSignals); ++index) {
        ::sigaction(EndingSignals[index], &previousEnding_[index], nullptr);
    }
    ::sigaction(SIGWINCH, &previousWinch_, nullptr);
}
