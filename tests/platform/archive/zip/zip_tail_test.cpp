// A ZIP archive's end is found in a small first read (an archive of up to 64 KiB is read whole in
// it), and what it gives is what the whole search of its last 64 KiB gives, whatever is at its end.
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/archive/archive_engine.h"
#include "platform/posix/posix_file_system.h"
#include "support/fault_injecting_file_system.h"
#include "zip_test_support.h"

namespace {

using namespace ziptest;
namespace fs = std::filesystem;

constexpr std::size_t KiB = 1024;

// Incompressible bytes, so that the archive stays large.
std::vector<std::uint8_t> Noise(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// Gives the archive's end record a comment of that many bytes (the end record is its last 22).
void AddComment(const fs::path& archive, std::size_t length) {
    std::vector<std::uint8_t> bytes = ReadFileBytes(archive);
    const std::size_t record = bytes.size() - 22;
    bytes[record + 20] = static_cast<std::uint8_t>(length & 0xFF);
    bytes[record + 21] = static_cast<std::uint8_t>(length >> 8);
    bytes.resize(bytes.size() + length, 'c');
    WriteFileBytes(archive, bytes);
}

void AddTrailingBytes(const fs::path& archive, std::size_t length) {
    std::vector<std::uint8_t> bytes = ReadFileBytes(archive);
    bytes.resize(bytes.size() + length, 't');
    WriteFileBytes(archive, bytes);
}

TEST(ZipTail, TheEndIsFoundInASmallReadAndGivesWhatTheWholeSearchGives) {
    if (!HaveTool("zip")) GTEST_SKIP() << "zip not installed";
    const std::string description = "A large archive\r\nwith a description after its data\r\n";
    struct Case {
        const char* what;
        std::size_t dataSize;  // of the member before the description
        std::vector<std::string> options;
        void (*change)(const fs::path&);
        enum { Small, Whole, Large } read;  // little more than the end; all, once; much more
    };
    const Case cases[] = {
        {"no comment", 300 * KiB, {}, [](const fs::path&) {}, Case::Small},
        {"a small archive", 20 * KiB, {}, [](const fs::path&) {}, Case::Whole},
        {"a small archive with a comment",
         20 * KiB,
         {},
         [](const fs::path& a) { AddComment(a, 300); },
         Case::Whole},
        {"a small archive with bytes after it",
         20 * KiB,
         {},
         [](const fs::path& a) { AddTrailingBytes(a, 100); },
         Case::Whole},
        {"a small archive with ZIP64 end records",
         20 * KiB,
         {"-fz"},
         [](const fs::path&) {},
         Case::Whole},
        {"a short comment",
         300 * KiB,
         {},
         [](const fs::path& a) { AddComment(a, 300); },
         Case::Small},
        {"a comment longer than the first read",
         300 * KiB,
         {},
         [](const fs::path& a) { AddComment(a, 5000); },
         Case::Large},
        {"bytes after the archive",
         300 * KiB,
         {},
         [](const fs::path& a) { AddTrailingBytes(a, 100); },
         Case::Large},
        {"ZIP64 end records", 300 * KiB, {"-fz"}, [](const fs::path&) {}, Case::Large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        fs::create_directory(dir / "in");
        fs::create_directory(dir / "out");
        WriteFileBytes(dir / "in/BIG.DAT", Noise(c.dataSize));
        WriteFile(dir / "in/FILE_ID.DIZ", description);
        std::vector<std::string> command = {"zip", "-q", "-X", "-0"};
        command.insert(command.end(), c.options.begin(), c.options.end());
        command.insert(command.end(), {"../BIG.ZIP", "BIG.DAT", "FILE_ID.DIZ"});
        ASSERT_EQ(RunTool(command, dir / "in"), 0);
        c.change(dir / "BIG.ZIP");

        PosixFileSystem real;
        FaultInjectingFileSystem files(real);
        const fs::path target = dir / "out/FILE_ID.DIZ";
        EXPECT_EQ(OutcomeText(ExtractZipMember(files, dir / "BIG.ZIP", "FILE_ID.DIZ", target)),
                  OutcomeText(ExtractOutcome::Extracted));
        EXPECT_EQ(ReadFileText(target), description);
        switch (c.read) {
            case Case::Small: EXPECT_LT(files.BytesRead(), 8 * KiB); break;
            case Case::Whole: EXPECT_EQ(files.BytesRead(), fs::file_size(dir / "BIG.ZIP")); break;
            case Case::Large: EXPECT_GT(files.BytesRead(), 64 * KiB); break;
        }
    }
}

}  // namespace

// An archive of up to 64 KiB is read whole in the first read: the description before its end
// comes from that read too. A larger one whose description lies before its tail takes more.
TEST(ZipTail, ASmallArchiveIsReadWholeInOneRead) {
    if (!HaveTool("zip")) GTEST_SKIP() << "zip not installed";
    const std::string description = "A small archive\r\nwith its description first\r\n";
    for (const std::size_t dataSize : {9 * KiB, 70 * KiB}) {
        SCOPED_TRACE(dataSize);
        ScratchDir dir;
        fs::create_directory(dir / "in");
        fs::create_directory(dir / "out");
        WriteFileBytes(dir / "in/BIG.DAT", Noise(dataSize));
        WriteFile(dir / "in/FILE_ID.DIZ", description);
        ASSERT_EQ(RunTool({"zip", "-q", "-X", "-0", "../SMALL.ZIP", "FILE_ID.DIZ", "BIG.DAT"},
                          dir / "in"),
                  0);
        const std::uintmax_t size = fs::file_size(dir / "SMALL.ZIP");

        PosixFileSystem real;
        FaultInjectingFileSystem files(real);
        files.FailCall(1000, EIO, HostCall::ReadAt);  // never reached: counts the reads
        const fs::path target = dir / "out/FILE_ID.DIZ";
        EXPECT_EQ(OutcomeText(ExtractZipMember(files, dir / "SMALL.ZIP", "FILE_ID.DIZ", target)),
                  OutcomeText(ExtractOutcome::Extracted));
        EXPECT_EQ(ReadFileText(target), description);
        if (size <= 64 * KiB) {
            EXPECT_EQ(files.CallCount(), 1);
            EXPECT_EQ(files.BytesRead(), size);
        } else {
            EXPECT_GT(files.CallCount(), 1);
        }
    }
}
