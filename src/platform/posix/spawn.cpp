#include "platform/posix/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <string_view>

extern char** environ;

namespace {

// posix_spawn's file actions and attributes, released on every path.
class SpawnActions {
public:
    SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ok_) posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    bool Ok() const { return ok_; }
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

class SpawnAttributes {
public:
    SpawnAttributes() { ok_ = posix_spawnattr_init(&attributes_) == 0; }
    ~SpawnAttributes() {
        if (ok_) posix_spawnattr_destroy(&attributes_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    bool Ok() const { return ok_; }
    posix_spawnattr_t* Get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
    bool ok_ = false;
};

bool SetUpStreams(SpawnActions& actions, const SpawnRequest& request) {
    if (!actions.Ok()) return false;
    if (request.standardInput >= 0 &&
        posix_spawn_file_actions_adddup2(actions.Get(), request.standardInput, 0) != 0) {
        return false;
    }
    if (!request.discardOutput) return true;
    return posix_spawn_file_actions_addopen(actions.Get(), 1, "/dev/null", O_WRONLY, 0) == 0 &&
           posix_spawn_file_actions_addopen(actions.Get(), 2, "/dev/null", O_WRONLY, 0) == 0;
}

// The parent may ignore Ctrl-C and Ctrl-\ while it waits, or hold signals for a moment: the
// child starts with neither.
bool SetUpSignals(SpawnAttributes& attributes) {
    if (!attributes.Ok()) return false;
    sigset_t defaults;
    sigset_t none;
    return sigemptyset(&defaults) == 0 && sigaddset(&defaults, SIGINT) == 0 &&
           sigaddset(&defaults, SIGQUIT) == 0 && sigemptyset(&none) == 0 &&
           posix_spawnattr_setsigdefault(attributes.Get(), &defaults) == 0 &&
           posix_spawnattr_setsigmask(attributes.Get(), &none) == 0 &&
           posix_spawnattr_setflags(attributes.Get(),
                                    POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
}

constexpr int Interrupts[] = {SIGINT, SIGQUIT};

// Read and written by the handler: the child to pass a signal on to, and the last signal noted.
volatile std::sig_atomic_t waitedChild = 0;
volatile std::sig_atomic_t notedInterrupt = 0;

// Async-signal-safe: kill only. A signal with a code of zero or below was sent by a process;
// the terminal's Ctrl-C reaches the child's process group by itself.
void NoteInterrupt(int signalNumber, siginfo_t* info, void*) {
    notedInterrupt = signalNumber;
    if (info != nullptr && info->si_code <= 0 && waitedChild > 0)
        ::kill(static_cast<pid_t>(waitedChild), signalNumber);
}

// While it lives, SIGINT and SIGQUIT are noted (those not ignored); they wait, held, until the
// child's id is known, so that none comes before it can be passed on.
class InterruptsNoted {
public:
    explicit InterruptsNoted(bool wanted) : wanted_(wanted) {
        if (!wanted_) return;
        notedInterrupt = 0;
        waitedChild = 0;
        sigset_t held;
        sigemptyset(&held);
        for (const int signalNumber : Interrupts) sigaddset(&held, signalNumber);
        ::pthread_sigmask(SIG_BLOCK, &held, &mask_);
        for (std::size_t i = 0; i < std::size(Interrupts); ++i) {
            struct sigaction noting {};
            noting.sa_sigaction = NoteInterrupt;
            noting.sa_flags = SA_SIGINFO;  // no SA_RESTART: the wait sees EINTR and goes on
            sigemptyset(&noting.sa_mask);
            installed_[i] = ::sigaction(Interrupts[i], nullptr, &previous_[i]) == 0 &&
                            !((previous_[i].sa_flags & SA_SIGINFO) == 0 &&
                              previous_[i].sa_handler == SIG_IGN) &&
                            ::sigaction(Interrupts[i], &noting, nullptr) == 0;
        }
    }
    ~InterruptsNoted() {
        if (!wanted_) return;
        waitedChild = 0;
        for (std::size_t i = 0; i < std::size(Interrupts); ++i) {
            if (installed_[i]) ::sigaction(Interrupts[i], &previous_[i], nullptr);
        }
        // A signal still held (the child never started) goes to the handler that was there.
        if (!released_) ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }
    InterruptsNoted(const InterruptsNoted&) = delete;
    InterruptsNoted& operator=(const InterruptsNoted&) = delete;

    // The child is running: a signal held meanwhile comes now.
    void Started(pid_t child) {
        if (!wanted_) return;
        waitedChild = child;
        released_ = true;
        ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }
    // The child has ended: nothing is passed on any more.
    void Ended() { waitedChild = 0; }
    int Noted() const { return wanted_ ? static_cast<int>(notedInterrupt) : 0; }

private:
    bool wanted_;
    bool released_ = false;
    bool installed_[std::size(Interrupts)] = {};
    struct sigaction previous_[std::size(Interrupts)] = {};
    sigset_t mask_{};
};

std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// The inherited environment without the removed entries, with the extra entries in place of
// those of the same name.
std::vector<char*> Environment(const SpawnRequest& request) {
    const std::vector<std::string>& extra = request.extraEnvironment;
    std::vector<char*> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        bool replaced = false;
        for (const std::string& added : extra)
            replaced = replaced || NameOf(*entry) == NameOf(added);
        for (const std::string& removed : request.removedEnvironment)
            replaced = replaced || NameOf(*entry) == removed;
        if (!replaced) entries.push_back(*entry);
    }
    for (const std::string& added : extra) entries.push_back(const_cast<char*>(added.c_str()));
    entries.push_back(nullptr);
    return entries;
}

}  // namespace

SpawnOutcome SpawnAndWaitForOutcome(const SpawnRequest& request, int* interrupt) {
    if (interrupt != nullptr) *interrupt = 0;
    if (request.arguments.empty()) return SpawnOutcome::NotStarted;
    std::vector<char*> argv;
    for (const std::string& word : request.arguments)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    SpawnActions actions;
    SpawnAttributes attributes;
    if (!SetUpStreams(actions, request) || !SetUpSignals(attributes))
        return SpawnOutcome::NotStarted;
    std::vector<char*> environment = Environment(request);
    InterruptsNoted interrupts(request.interruptsNoted);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], actions.Get(), attributes.Get(), argv.data(),
                     environment.data()) != 0) {
        return SpawnOutcome::NotStarted;
    }
    interrupts.Started(child);
    int status = 0;
    pid_t waited = 0;
    while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {}
    interrupts.Ended();
    if (interrupt != nullptr) *interrupt = interrupts.Noted();
    // With SIGCHLD ignored (a disposition a parent may hand down) the child is reaped unseen and
    // its status is lost: nothing is known against it.
    if (waited != child) return SpawnOutcome::Succeeded;
    const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return succeeded ? SpawnOutcome::Succeeded : SpawnOutcome::Failed;
}

bool SpawnAndWait(const SpawnRequest& request, int* interrupt) {
    return SpawnAndWaitForOutcome(request, interrupt) != SpawnOutcome::NotStarted;
}
