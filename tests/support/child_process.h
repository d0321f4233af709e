// Runs part of a test in a forked child, for what must end a process: a signal's default action.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

// The child's wait status. The child starts with the ending signals at their defaults (whatever
// the test runner ignores) and no core files; it exits with 0 when body returns.
inline int StatusOfChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            ::signal(signalNumber, SIG_DFL);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        body();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

inline bool EndedBy(int status, int signalNumber) {
    return WIFSIGNALED(status) && WTERMSIG(status) == signalNumber;
}
