// Lets the kernel say when keys arrive, so that the ESC check after every line read costs no
// system call while nothing is typed: with O_ASYNC on the terminal's descriptor the kernel
// signals as bytes come in, and the handler sets a flag that a poll reads.
//
// The signal is SIGURG (set with F_SETSIG) rather than SIGIO: switching O_ASYNC on makes the
// terminal's foreground process group the owner until F_SETOWN names this process, and a key
// arriving in that moment must not end a pipeline partner, whose SIGURG does nothing.
//
// O_ASYNC, the owner and the signal number belong to the open file description, which the shell
// and any child share: Disarm gives all three back as they were, and so does the handler of an
// ending signal (DisarmInSignalHandler).
#pragma once

#include <fcntl.h>
#include <signal.h>

// Invariant: at most one InputSignal is armed at a time; the signal's handler serves that one.
class InputSignal {
public:
    InputSignal() = default;
    ~InputSignal() { Disarm(); }
    InputSignal(const InputSignal&) = delete;
    InputSignal& operator=(const InputSignal&) = delete;

    // Starts the signalling for fd unless armed already; false when the descriptor cannot
    // signal (then nothing is changed). Keys typed before count as arrived.
    bool Arm(int fd);
    // The descriptor and the signal's handler as they were before Arm. Idempotent.
    void Disarm();
    bool Armed() const { return fd_ >= 0; }

    // True when keys may have arrived since the last call: a signal came, the signalling was
    // armed since, or it is not armed at all (then only the descriptor can tell). Clears the flag.
    bool TakeMayHaveArrived();

    // Async-signal-safe: gives the armed descriptor back, for a handler that ends the program.
    static void DisarmInSignalHandler();

private:
    int fd_ = -1;
    struct sigaction previousHandler_ = {};
};
