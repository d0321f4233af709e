// A signal that ends the program removes the registered paths (a watched one only while it is the
// file watched), and still lets the handler that
// was there before run (the terminal's restore) and the signal's default action end it.
#include "platform/posix/signal_cleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "support/child_process.h"
#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;

char markerPath[PATH_MAX];

// As the terminal session's handler does: its own work, then the signal again with the default
// action back.
void LeaveMarker(int signalNumber) {
    const int fd = ::open(markerPath, O_WRONLY | O_CREAT, 0600);
    if (fd >= 0) ::close(fd);
    ::raise(signalNumber);
}

void InstallMarker(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = LeaveMarker;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
}

struct Scenario {
    const char* what;
    int signalNumber;
    void (*run)(int signalNumber, const fs::path& first, const fs::path& second);
    bool ends, firstRemoved, secondRemoved, marker;
    int firstSize = -1;  // the size the first file is left with, when it is checked
};

TEST(SignalCleanup, RemovesRegisteredPathsThenEndsAsTheSignalWould) {
    const Scenario scenarios[] = {
        {"nothing installed before", SIGTERM,
         [](int s, const fs::path& a, const fs::path&) {
             const RemoveOnSignal removal(a.string());
             ::raise(s);
         },
         true, true, false, false},
        {"the terminal's handler installed before", SIGINT,
         [](int s, const fs::path& a, const fs::path&) {
             InstallMarker(s);
             const RemoveOnSignal removal(a.string());
             ::raise(s);
         },
         true, true, false, true},
        {"the terminal's handler installed over it later", SIGHUP,
         [](int s, const fs::path& a, const fs::path& b) {
             const RemoveOnSignal first(a.string());
             InstallMarker(s);
             const RemoveOnSignal second(b.string());  // puts the cleanup back on top
             ::raise(s);
         },
         true, true, true, true},
        {"a path no longer registered", SIGQUIT,
         [](int s, const fs::path& a, const fs::path& b) {
             const RemoveOnSignal kept(b.string());
             std::optional<RemoveOnSignal> done(std::in_place, a.string());
             done.reset();
             ::raise(s);
         },
         true, false, true, false},
        {"a file cut back to the length it had", SIGTERM,
         [](int s, const fs::path& a, const fs::path&) {
             const int fd = ::open(a.c_str(), O_WRONLY | O_APPEND);
             const TruncateOnSignal cut(fd, 0);
             [[maybe_unused]] const ssize_t written = ::write(fd, "more", 4);
             ::raise(s);
         },
         true, false, false, false, 0},
        // A kept place watches one file by device and inode: a file put under its name since is
        // another's, and stays; an idle place removes nothing.
        {"a watched file still there", SIGTERM,
         [](int s, const fs::path& a, const fs::path&) {
             RemoveOnSignal place;
             struct stat made {};
             ::stat(a.c_str(), &made);
             place.Watch(a.string(), made.st_dev, made.st_ino);
             ::raise(s);
         },
         true, true, false, false},
        {"another file under a watched name", SIGTERM,
         [](int s, const fs::path& a, const fs::path& b) {
             RemoveOnSignal place;
             struct stat made {};
             ::stat(b.c_str(), &made);
             place.Watch(a.string(), made.st_dev, made.st_ino);
             ::raise(s);
         },
         true, false, false, false},
        {"a place watching nothing any more", SIGINT,
         [](int s, const fs::path& a, const fs::path&) {
             RemoveOnSignal place;
             place.Watch(a.string());
             place.Unwatch();
             ::raise(s);
         },
         true, false, false, false},
        // While the endings are held, a signal waits for the outermost release, and then finds
        // what was registered meanwhile; nothing after the release runs.
        {"a signal while the endings are held", SIGINT,
         [](int s, const fs::path& a, const fs::path& b) {
             std::optional<RemoveOnSignal> removal;
             {
                 const EndingSignalsHeld outer;
                 {
                     const EndingSignalsHeld inner;
                     ::raise(s);
                 }
                 ::raise(s);
                 ::close(::open(markerPath, O_WRONLY | O_CREAT, 0600));
                 removal.emplace(a.string());
             }
             fs::remove(b);
         },
         true, true, false, true},
        {"an ignored signal stays ignored", SIGHUP,
         [](int s, const fs::path& a, const fs::path&) {
             ::signal(s, SIG_IGN);
             const RemoveOnSignal removal(a.string());
             ::raise(s);
         },
         false, false, false, false},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        ScratchDir dir;
        const fs::path first = dir / "first", second = dir / "second";
        WriteFile(first, "1");
        WriteFile(second, "2");
        std::strncpy(markerPath, (dir / "marker").c_str(), sizeof markerPath - 1);
        const int status =
            StatusOfChild([&] { scenario.run(scenario.signalNumber, first, second); });
        EXPECT_EQ(EndedBy(status, scenario.signalNumber), scenario.ends);
        EXPECT_EQ(!fs::exists(first), scenario.firstRemoved);
        EXPECT_EQ(!fs::exists(second), scenario.secondRemoved);
        EXPECT_EQ(fs::exists(dir / "marker"), scenario.marker);
        if (scenario.firstSize >= 0) {
            EXPECT_EQ(fs::file_size(first), static_cast<std::uintmax_t>(scenario.firstSize));
        }
    }
}

// A name in a held folder goes through the folder's handle: with the folder renamed away and a
// symlink to another folder put at its path, the signal removes the held folder's file and leaves
// the file of that name where the symlink leads, watched by device and inode or not. Watched by
// name only, another user's file there is not the program's, and stays.
TEST(SignalCleanup, RemovesAWatchedNameInsideItsHeldFolderOnly) {
    struct Case {
        const char* what;
        bool identified;
        bool anotherUsers;  // the held folder's file belongs to another user
    };
    for (const Case& c : {Case{"watched by device and inode", true, false},
                          Case{"watched by name", false, false},
                          Case{"watched by name, another user's file", false, true}}) {
        SCOPED_TRACE(c.what);
        if (c.anotherUsers && ::geteuid() != 0) {
            std::puts("not root: a file of another user's cannot be made; that case is skipped");
            continue;
        }
        ScratchDir dir;
        const fs::path held = dir / "target", moved = dir / "moved", victim = dir / "victim";
        fs::create_directory(held);
        fs::create_directory(victim);
        WriteFile(held / "FILE_ID.DIZ", "own");
        WriteFile(victim / "FILE_ID.DIZ", "another's");
        if (c.anotherUsers) {
            ASSERT_EQ(::chown((held / "FILE_ID.DIZ").c_str(), 65534, 65534), 0);
        }
        const int status = StatusOfChild([&] {
            const int folder = ::open(held.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder < 0) ::_exit(2);
            RemoveOnSignal place;
            const HostPlace file(folder, held.string(), "FILE_ID.DIZ");
            struct stat made {};
            if (::fstatat(folder, "FILE_ID.DIZ", &made, 0) != 0) ::_exit(3);
            if (c.identified) {
                place.Watch(file, made.st_dev, made.st_ino);
            } else {
                place.Watch(file);
            }
            if (::rename(held.c_str(), moved.c_str()) != 0) ::_exit(4);
            if (::symlink(victim.c_str(), held.c_str()) != 0) ::_exit(5);
            ::raise(SIGTERM);
        });
        EXPECT_TRUE(EndedBy(status, SIGTERM)) << status;
        EXPECT_TRUE(fs::exists(victim / "FILE_ID.DIZ"));
        EXPECT_EQ(fs::exists(moved / "FILE_ID.DIZ"), c.anotherUsers);
    }
}

}  // namespace
