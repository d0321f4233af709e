// Both formats through the host file system seam: the archive is read only through it, so a
// failure at any of its calls, or a signal in the middle, leaves the target directory with the
// whole member or with nothing new, and never a temporary file.
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "platform/archive/archive_engine.h"
#include "platform/archive/arj/arj_builder.h"
#include "platform/archive/zip/zip_builder.h"
#include "support/child_process.h"
#include "support/fault_injecting_file_system.h"
#include "support/host_files.h"
#include "support/real_files.h"

namespace {

namespace fs = std::filesystem;

const std::string Description = "HEXAGRID 1.0\r\nA puzzle.\r\n";

using Extractor = ExtractOutcome (*)(HostFileSystem&, const HostPlace&, std::string_view,
                                     const HostPlace&, ExtractDetails*);

struct Format {
    const char* archive;
    Extractor extract;
    std::vector<std::uint8_t> (*build)();
};

const Format Formats[] = {
    {"GAME.ZIP", ExtractZipMember,
     [] {
         const std::vector<std::uint8_t> diz(Description.begin(), Description.end());
         return ziptest::BuildZip({ziptest::StoredMember("README.TXT", {'r'}),
                                   ziptest::StoredMember("FILE_ID.DIZ", diz)});
     }},
    {"GAME.ARJ", ExtractArjMember,
     [] {
         using namespace arjtest;
         return Archive(
             {Stored("README.TXT", Text("r")), Stored("FILE_ID.DIZ", Text(Description))});
     }},
};

std::set<std::string> Names(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename());
    return names;
}

class ExtractionSeam : public ::testing::Test {
protected:
    ExtractionSeam() : files_(RealFiles()) { fs::create_directory(dir_ / "out"); }

    void Prepare(const Format& format, bool hidden, bool replacing) {
        WriteFileBytes(dir_ / format.archive, format.build());
        fs::remove(Target());
        if (replacing) WriteFile(Target(), "old");
        files_.Lacks(HostCall::OpenUnnamed, hidden ? EOPNOTSUPP : 0);
    }
    ExtractOutcome Extract(const Format& format) {
        return format.extract(files_, dir_ / format.archive, "FILE_ID.DIZ", Target(), &details_);
    }
    fs::path Target() const { return dir_ / "out" / "FILE_ID.DIZ"; }

    ScratchDir dir_;
    FaultInjectingFileSystem files_;
    ExtractDetails details_;
};

TEST_F(ExtractionSeam, EveryFailingCallLeavesTheWholeMemberOrTheOldFile) {
    for (const Format& format : Formats) {
        for (const bool hidden : {false, true}) {
            for (const bool replacing : {false, true}) {
                for (int nth = 1;; ++nth) {
                    SCOPED_TRACE(std::string(format.archive) + (hidden ? ", hidden" : ", unnamed") +
                                 (replacing ? ", replacing" : "") + ", call " +
                                 std::to_string(nth));
                    Prepare(format, hidden, replacing);
                    files_.FailCall(nth, EIO);
                    const ExtractOutcome outcome = Extract(format);
                    // Only the close of the archive, which was only read, may fail unheeded.
                    if (files_.Injected() && outcome == ExtractOutcome::Extracted) {
                        EXPECT_EQ(files_.InjectedCall(), HostCall::Close);
                    }
                    // The file made is told by what it is; a failed read of the archive by
                    // its errno.
                    if (outcome == ExtractOutcome::Extracted) {
                        EXPECT_EQ(ReadFileText(Target()), Description);
                        struct stat made {};
                        ASSERT_EQ(::stat(Target().c_str(), &made), 0);
                        EXPECT_EQ(details_.inode, made.st_ino);
                        EXPECT_EQ(details_.device, made.st_dev);
                    } else if (outcome == ExtractOutcome::ReadFailed) {
                        EXPECT_EQ(details_.readError, EIO);
                    }
                    if (outcome != ExtractOutcome::Extracted && replacing) {
                        EXPECT_EQ(ReadFileText(Target()), "old");
                    }
                    EXPECT_EQ(Names(dir_ / "out"),
                              (outcome == ExtractOutcome::Extracted || replacing
                                   ? std::set<std::string>{"FILE_ID.DIZ"}
                                   : std::set<std::string>{}));
                    if (!files_.Injected()) break;
                }
            }
        }
    }
}

// A member the catalogue extracts for itself carries the mark from before it takes its name, with
// the permissions it would have had; any other extraction leaves the mode alone.
TEST_F(ExtractionSeam, AMarkedMemberCarriesTheMarkAndOnlyThen) {
    for (const Format& format : Formats) {
        for (const bool mark : {false, true}) {
            SCOPED_TRACE(std::string(format.archive) + (mark ? ", marked" : ", plain"));
            Prepare(format, false, false);
            files_.FailCall(0, 0);
            details_ = ExtractDetails{};
            details_.mark = mark;
            ASSERT_EQ(Extract(format), ExtractOutcome::Extracted);
            struct stat made {};
            ASSERT_EQ(::stat(Target().c_str(), &made), 0);
            EXPECT_EQ((made.st_mode & RunFileMark) != 0, mark);
            EXPECT_NE(made.st_mode & 0600, 0u);
        }
    }
}

// The program ends while the member is written, or between its hidden name and its own.
TEST_F(ExtractionSeam, AnInterruptedExtractionLeavesNoTemporaryFile) {
    const struct {
        bool hidden;
        int signalNumber;
        HostCall at;
    } cases[] = {
        {false, SIGKILL, HostCall::Write}, {false, SIGTERM, HostCall::Rename},
        {true, SIGTERM, HostCall::Write},  {true, SIGINT, HostCall::Write},
        {true, SIGHUP, HostCall::Rename},
    };
    for (const Format& format : Formats) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(format.archive) + (c.hidden ? ", hidden, " : ", unnamed, ") +
                         strsignal(c.signalNumber));
            Prepare(format, c.hidden, true);
            const int status = StatusOfChild([&] {
                files_.RaiseAtCall(1, c.signalNumber, c.at);
                Extract(format);
            });
            EXPECT_TRUE(EndedBy(status, c.signalNumber));
            EXPECT_EQ(Names(dir_ / "out"), std::set<std::string>{"FILE_ID.DIZ"});
            EXPECT_EQ(ReadFileText(Target()), "old");
        }
    }
}

}  // namespace
