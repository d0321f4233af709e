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
};

// Starts the program, with SIGINT and SIGQUIT at their default actions and no signal blocked,
// and waits for it to end. False when it could not be started; its exit status is not read.
bool SpawnAndWait(const SpawnRequest& request);
