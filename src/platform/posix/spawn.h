// Starting a host program and waiting for it: always with an argument vector, never through a
// shell, so that no file name or typed path can change what is run.
#pragma once

#include <string>
#include <vector>

struct SpawnRequest {
    // The program first: a name without "/" is looked for on PATH.
    std::vector<std::string> arguments;
    int standardInput = -1;  // a descriptor the child reads as its standard input; -1: inherited
    bool discardOutput = false;  // standard output and errors go to /dev/null
    // "NAME=value" entries over the inherited environment, replacing one of the same name.
    std::vector<std::string> extraEnvironment;
    // Names of inherited variables the child does not get (unless extraEnvironment sets them).
    std::vector<std::string> removedEnvironment;
    // Ctrl-C and Ctrl-\ are the child's while it runs, as a command processor leaves them to the
    // command it waits for: the parent notes SIGINT and SIGQUIT instead of ending, passes one
    // sent to it alone (by kill, not by the terminal, which signals the child too) on to the
    // child, and tells the caller which came once the child has ended. One the parent ignores
    // stays ignored.
    bool interruptsNoted = false;
};

enum class SpawnOutcome {
    NotStarted,
    Succeeded,  // ended with exit status 0, or its status is lost (SIGCHLD ignored)
    Failed,     // ended with another status, or by a signal
};

// Starts the program, with SIGINT and SIGQUIT at their default actions and no signal blocked,
// and waits for it to end.
// interrupt: when the request notes interrupts, the last of SIGINT and SIGQUIT that came while
// the child ran, 0 for none.
SpawnOutcome SpawnAndWaitForOutcome(const SpawnRequest& request, int* interrupt = nullptr);

// As SpawnAndWaitForOutcome, for a caller that does not read the exit status: false when the
// program could not be started.
bool SpawnAndWait(const SpawnRequest& request, int* interrupt = nullptr);
