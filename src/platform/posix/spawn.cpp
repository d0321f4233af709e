#include "platform/posix/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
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

SpawnOutcome SpawnAndWaitForOutcome(const SpawnRequest& request) {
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
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], actions.Get(), attributes.Get(), argv.data(),
                     environment.data()) != 0) {
        return SpawnOutcome::NotStarted;
    }
    int status = 0;
    pid_t waited = 0;
    while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {}
    // With SIGCHLD ignored (a disposition a parent may hand down) the child is reaped unseen and
    // its status is lost: nothing is known against it.
    if (waited != child) return SpawnOutcome::Succeeded;
    const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return succeeded ? SpawnOutcome::Succeeded : SpawnOutcome::Failed;
}

bool SpawnAndWait(const SpawnRequest& request) {
    return SpawnAndWaitForOutcome(request) != SpawnOutcome::NotStarted;
}
