// What the real file system opens, by what is found in a file's place: a file to be written is
// never reached through a symlink, and no open waits on a FIFO, a device or a socket.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "platform/posix/host_fd.h"
#include "platform/posix/posix_file_system.h"
#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;

// A regression here would hang rather than fail: the alarm ends the test instead.
class NoWaiting {
public:
    NoWaiting() { ::alarm(10); }
    ~NoWaiting() { ::alarm(0); }
};

constexpr int Opened = 0;

struct Place {
    const char* what;
    std::function<void(const ScratchDir&, const fs::path&)> make;
    int read, writeTruncate, append, createExclusive;  // the errno, or Opened
};

void MakeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST(HostFileSystem, WhatIsOpenedInAFilesPlace) {
    const Place places[] = {
        {"a regular file", [](auto&, auto& p) { WriteFile(p, "data"); }, Opened, Opened, Opened,
         EEXIST},
        {"a symlink to a file", [](auto& dir, auto& p) { fs::create_symlink(dir / "victim", p); },
         Opened, ELOOP, ELOOP, EEXIST},
        {"a dangling symlink", [](auto& dir, auto& p) { fs::create_symlink(dir / "none", p); },
         ENOENT, ELOOP, ELOOP, EEXIST},
        {"a FIFO", [](auto&, auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, ENXIO, ENXIO,
         ENXIO, EEXIST},
        {"a symlink to a FIFO",
         [](auto& dir, auto& p) {
             ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
             fs::create_symlink(dir / "fifo", p);
         },
         ENXIO, ELOOP, ELOOP, EEXIST},
        {"a symlink to a device", [](auto&, auto& p) { fs::create_symlink("/dev/zero", p); }, ENXIO,
         ELOOP, ELOOP, EEXIST},
        {"a socket", [](auto&, auto& p) { MakeSocket(p); }, ENXIO, ENXIO, ENXIO, EEXIST},
        {"a directory", [](auto&, auto& p) { fs::create_directory(p); }, EISDIR, EISDIR, EISDIR,
         EEXIST},
        {"nothing", [](auto&, auto&) {}, ENOENT, ENOENT, ENOENT, Opened},
    };
    const NoWaiting guard;
    PosixFileSystem files;
    for (const Place& place : places) {
        const std::pair<HostOpenMode, int> modes[] = {
            {HostOpenMode::Read, place.read},
            {HostOpenMode::WriteTruncate, place.writeTruncate},
            {HostOpenMode::Append, place.append},
            {HostOpenMode::CreateExclusive, place.createExclusive},
            {HostOpenMode::CreateExclusiveSticky, place.createExclusive}};
        for (const auto& [mode, expected] : modes) {
            SCOPED_TRACE(std::string(place.what) + ", mode " +
                         std::to_string(static_cast<int>(mode)));
            ScratchDir dir;
            WriteFile(dir / "victim", "victim");
            const fs::path path = dir / "name";
            place.make(dir, path);
            const HostResult<int> opened = files.Open(path.string(), mode);
            const HostFd fd(files, opened.Ok() ? opened.value : -1);
            EXPECT_EQ(opened.error, expected) << std::strerror(opened.error);
            EXPECT_EQ(ReadFileText(dir / "victim"), "victim");
            // A regular file opened without waiting is an ordinary descriptor afterwards when
            // it is written; one read keeps the flag, which a regular file's reads ignore.
            if (opened.Ok()) {
                EXPECT_EQ(::fcntl(fd.Get(), F_GETFL) & O_NONBLOCK,
                          mode == HostOpenMode::Read ? O_NONBLOCK : 0);
                // The sticky bit is there from the making, or not at all.
                struct stat made {};
                ASSERT_EQ(::lstat(path.c_str(), &made), 0);
                EXPECT_EQ((made.st_mode & S_ISVTX) != 0, mode == HostOpenMode::CreateExclusiveSticky);
            }
        }
    }
}

// Should a file system make a read of a descriptor opened without waiting say it would block,
// the read waits instead, as reads of what the program opens always do (a pipe stands in here).
TEST(HostFileSystem, AReadThatWouldBlockWaits) {
    const NoWaiting guard;
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    PosixFileSystem files;
    const HostFd reader(files, ends[0]);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(::write(ends[1], "late", 4), 4);
        ::close(ends[1]);
    });
    std::uint8_t bytes[8] = {};
    const HostResult<std::size_t> got = files.Read(reader.Get(), bytes);
    writer.join();
    EXPECT_EQ(got.error, 0) << std::strerror(got.error);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), got.value), "late");
    EXPECT_EQ(files.ReadAt(reader.Get(), 0, bytes).error, ESPIPE);  // an error still fails
}

// Written to, a FIFO that a reader holds open is refused as well, by the check after the open.
TEST(HostFileSystem, AFifoWithAReaderIsRefusedToo) {
    const NoWaiting guard;
    ScratchDir dir;
    const fs::path fifo = dir / "dirtemp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    PosixFileSystem files;
    for (const HostOpenMode mode : {HostOpenMode::WriteTruncate, HostOpenMode::Append}) {
        EXPECT_EQ(files.Open(fifo.string(), mode).error, ENXIO);
    }
    ::close(reader);
}

TEST(HostFileSystem, WriteTruncateEmptiesAndAppendKeeps) {
    ScratchDir dir;
    PosixFileSystem files;
    for (const auto& [mode, expected] : {std::pair{HostOpenMode::WriteTruncate, "new"},
                                         std::pair{HostOpenMode::Append, "oldnew"}}) {
        WriteFile(dir / "file", "old");
        const HostResult<int> opened = files.Open((dir / "file").string(), mode);
        ASSERT_TRUE(opened.Ok());
        const HostFd fd(files, opened.value);
        ASSERT_EQ(::write(fd.Get(), "new", 3), 3);
        EXPECT_EQ(ReadFileText(dir / "file"), expected);
    }
}

// A name in a held folder opened to be written or as the program's own never follows a symlink
// and never leaves the folder, whether it is one name (opened by openat) or a path of several
// (opened by openat2).
TEST(HostFileSystem, NamesInAHeldFolderNeverFollowASymlink) {
    ScratchDir dir;
    WriteFile(dir / "outside" / "victim", "victim");
    WriteFile(dir / "held" / "sub" / "file", "file");
    WriteFile(dir / "held" / "file", "file");
    fs::create_symlink(dir / "outside" / "victim", dir / "held" / "link");
    fs::create_symlink(dir / "outside" / "victim", dir / "held" / "sub" / "link");
    fs::create_directory_symlink(dir / "outside", dir / "held" / "away");
    PosixFileSystem files;
    const HostResult<int> held = files.HoldDirectory((dir / "held").string());
    ASSERT_TRUE(held.Ok());
    const HostFd folder(files, held.value);
    struct Case {
        const char* name;
        int readOwn, writeTruncate, append, createExclusive;  // the errno, or Opened
    };
    const Case cases[] = {
        {"file", Opened, Opened, Opened, EEXIST},
        {"link", ELOOP, ELOOP, ELOOP, EEXIST},
        {"new", ENOENT, ENOENT, ENOENT, Opened},
        {"sub/file", Opened, Opened, Opened, EEXIST},
        {"sub/link", ELOOP, ELOOP, ELOOP, EEXIST},
        {"away/victim", ELOOP, ELOOP, ELOOP, ELOOP},
        {"away/new", ELOOP, ELOOP, ELOOP, ELOOP},
        {"../outside/victim", EXDEV, EXDEV, EXDEV, EXDEV},
    };
    for (const Case& c : cases) {
        const std::pair<HostOpenMode, int> modes[] = {{HostOpenMode::ReadOwn, c.readOwn},
                                                      {HostOpenMode::WriteTruncate, c.writeTruncate},
                                                      {HostOpenMode::Append, c.append},
                                                      {HostOpenMode::CreateExclusive, c.createExclusive}};
        for (const auto& [mode, expected] : modes) {
            SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(static_cast<int>(mode)));
            const HostResult<int> opened =
                files.Open(HostPlace(folder.Get(), (dir / "held").string(), c.name), mode);
            const HostFd fd(files, opened.Ok() ? opened.value : -1);
            EXPECT_EQ(opened.error, expected) << std::strerror(opened.error);
            if (opened.Ok() && mode == HostOpenMode::CreateExclusive)
                fs::remove(dir / "held" / c.name);
        }
    }
    EXPECT_EQ(ReadFileText(dir / "outside" / "victim"), "victim");
    EXPECT_FALSE(fs::exists(dir / "outside" / "new"));
}

}  // namespace
