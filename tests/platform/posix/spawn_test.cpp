// Spawn-and-wait: the argument vector as given, the standard input handed over, extra
// environment entries, the exit status read as success or failure, and a child that starts with
// SIGINT at its default and nothing blocked whatever the parent ignores or holds.
#include "platform/posix/spawn.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/posix/host_fd.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/signal_cleanup.h"
#include "platform/posix/write_all.h"
#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;

TEST(Spawn, StartsTheProgramWithItsInputAndEnvironment) {
    ScratchDir dir;
    PosixFileSystem files;
    const HostResult<int> input = files.OpenAnonymous("input");
    ASSERT_TRUE(input.Ok());
    const HostFd fd(files, input.value);
    ASSERT_EQ(WriteAll(files, fd.Get(), "from the buffer"), 0);
    ASSERT_EQ(files.Rewind(fd.Get()), 0);

    SpawnRequest copy;
    copy.arguments = {"dd", "of=" + (dir / "copied").string(), "status=none"};
    copy.standardInput = fd.Get();
    EXPECT_TRUE(SpawnAndWait(copy));
    EXPECT_EQ(ReadFileText(dir / "copied"), "from the buffer");

    ::setenv("TAVORIN_SPAWN_TEST", "inherited", 1);
    SpawnRequest environment;
    environment.arguments = {"sh", "-c",
                             "printf '%s %s' \"$TAVORIN_SPAWN_TEST\" \"$EXTRA\" > \"$1\"", "sh",
                             (dir / "environment").string()};
    environment.extraEnvironment = {"TAVORIN_SPAWN_TEST=replaced", "EXTRA=added"};
    EXPECT_TRUE(SpawnAndWait(environment));
    EXPECT_EQ(ReadFileText(dir / "environment"), "replaced added");
    environment.extraEnvironment = {"EXTRA=added"};
    environment.removedEnvironment = {"TAVORIN_SPAWN_TEST", "EXTRA"};
    EXPECT_TRUE(SpawnAndWait(environment));
    EXPECT_EQ(ReadFileText(dir / "environment"), " added");  // removed, but set again
    ::unsetenv("TAVORIN_SPAWN_TEST");

    EXPECT_FALSE(SpawnAndWait({{"no-such-program-anywhere"}, -1, false, {}, {}}));
    EXPECT_FALSE(SpawnAndWait({}));
}

TEST(Spawn, TheOutcomeTellsAFailedProgramFromOneThatWorked) {
    const auto outcome = [](std::vector<std::string> arguments) {
        SpawnRequest request;
        request.arguments = std::move(arguments);
        request.discardOutput = true;
        return SpawnAndWaitForOutcome(request);
    };
    EXPECT_EQ(outcome({"true"}), SpawnOutcome::Succeeded);
    EXPECT_EQ(outcome({"false"}), SpawnOutcome::Failed);
    EXPECT_EQ(outcome({"sh", "-c", "exit 3"}), SpawnOutcome::Failed);
    EXPECT_EQ(outcome({"sh", "-c", "kill -KILL $$"}), SpawnOutcome::Failed);
    EXPECT_EQ(outcome({"no-such-program-anywhere"}), SpawnOutcome::NotStarted);
}

// The child kills itself with the signal: it ends there only when the signal reaches it with
// its default action.
TEST(Spawn, TheChildGetsTheSignalsThatTheParentIgnoresOrHolds) {
    ScratchDir dir;
    const auto survives = [&](const char* signalName) {
        fs::remove(dir / "survived");
        SpawnRequest request;
        request.arguments = {"sh", "-c", std::string("kill -") + signalName + " $$; echo > \"$1\"",
                             "sh", (dir / "survived").string()};
        request.discardOutput = true;
        EXPECT_TRUE(SpawnAndWait(request));
        return fs::exists(dir / "survived");
    };
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &previous);
    EXPECT_FALSE(survives("INT"));
    ::sigaction(SIGINT, &previous, nullptr);
    {
        const EndingSignalsHeld held;
        EXPECT_FALSE(survives("TERM"));
    }
}

}  // namespace
