// A directory lock is held by one holder at a time, through any path to the directory, and goes
// with its holder; a directory that cannot be opened gives no lock and says why.
#include "platform/posix/directory_lock.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "platform/posix/posix_file_system.h"
#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;

TEST(DirectoryLock, OneHolderAtATimeWhicheverPathLeadsThere) {
    ScratchDir scratch;
    PosixFileSystem files;
    fs::create_directories(scratch / "out");
    fs::create_directory_symlink("out", scratch / "alias");

    std::optional<DirectoryLock> first;
    first.emplace(files, (scratch / "out").string());
    ASSERT_EQ(first->Error(), 0);
    EXPECT_EQ(DirectoryLock(files, (scratch / "out").string()).Error(), EWOULDBLOCK);
    EXPECT_EQ(DirectoryLock(files, (scratch / "alias").string()).Error(), EWOULDBLOCK);

    first.reset();
    const DirectoryLock second(files, (scratch / "alias").string());
    EXPECT_EQ(second.Error(), 0);
    EXPECT_EQ(DirectoryLock(files, (scratch / "out").string()).Error(), EWOULDBLOCK);
}

TEST(DirectoryLock, NoDirectoryNoLock) {
    ScratchDir scratch;
    PosixFileSystem files;
    WriteFile(scratch / "file", "x");
    EXPECT_EQ(DirectoryLock(files, (scratch / "file").string()).Error(), ENOTDIR);
    EXPECT_EQ(DirectoryLock(files, (scratch / "none").string()).Error(), ENOENT);
}

}  // namespace
