// The terminal while the program runs: raw mode (keys one by one, no echo; Ctrl-C still
// interrupts), and the terminal's own modes given back when the session ends, when a child
// process takes the terminal, and when SIGINT, SIGTERM, SIGHUP or SIGQUIT end the program; the
// handler that was there before the session's (a cleanup of files) runs after that restore, and a
// signal the process ignores stays ignored.
#pragma once

#include <signal.h>
#include <termios.h>

#include <optional>

#include "platform/console/input_signal.h"

struct TerminalSize {
    int Rows = 0;
    int Columns = 0;
    bool operator==(const TerminalSize&) const = default;
};

// Nothing when fd is not a terminal or the terminal does not know its size.
std::optional<TerminalSize> QueryTerminalSize(int fd);

// Invariant: at most one session exists at a time; the signal handlers restore that one.
class TerminalSession {
public:
    // fd: a descriptor of the terminal whose modes are set. Nothing changes before EnterRawMode.
    explicit TerminalSession(int fd);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Enters raw mode unless in it, suspended or restored already; false when the descriptor
    // is not a terminal.
    bool EnterRawMode();
    // The screen is drawn on outputFd: restoring then also resets the colours and shows the cursor.
    void ShowsScreenOn(int outputFd);
    // The terminal's own modes back for good; the signal handlers go too.
    void Restore();

    // A child process uses the terminal: its own modes while the child runs.
    void Suspend();
    // The child has ended: raw mode again, and what the terminal shows is no longer known.
    void Resume();

    // Whether keys may be waiting on inputFd, the terminal's descriptor that the keyboard reads,
    // told without a system call while in raw mode: the first call starts the kernel signalling
    // arrivals (and says yes), later ones say yes once after each arrival. Outside raw mode, or
    // where the descriptor cannot signal, always yes: then only reading it tells.
    bool KeysMayBeWaiting(int inputFd);

    // True once after each resize (SIGWINCH) and each Resume: the screen is to be painted anew.
    bool TakeRepaintNeeded();
    std::optional<TerminalSize> Size() const { return QueryTerminalSize(fd_); }

private:
    void InstallHandlers();
    void RemoveHandlers();
    void LeaveRawMode();

    int fd_;
    termios original_{};
    bool haveOriginal_ = false;
    bool raw_ = false;
    bool suspended_ = false;
    bool restored_ = false;
    bool handlersInstalled_ = false;
    bool repaintNeeded_ = false;
    // Arrivals are signalled while in raw mode, once the keyboard has asked; off for a child.
    InputSignal arrivals_;
    int watchedFd_ = -1;
    struct sigaction previousEnding_[4] = {};  // SIGINT, SIGTERM, SIGHUP, SIGQUIT
    struct sigaction previousWinch_ = {};
};
