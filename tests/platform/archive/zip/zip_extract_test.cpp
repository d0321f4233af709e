// ExtractZipMember over the fixture archives: the FILE_ID.DIZ each one gives, or why it gives
// none, and that a failed extraction leaves nothing in the target directory.
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "platform/archive/archive_engine.h"
#include "zip_test_support.h"

namespace {

using namespace ziptest;

// Runs extraction of FILE_ID.DIZ end to end and checks both the reported outcome and what lands on
// disk. A table pairs each fixture archive with its expected outcome; one test walks the table,
// and another walks the fixture folder to prove that the table has a row for each .ZIP file there.
// The remaining tests cover the target path, input that is no ZIP, and the size limit. Those in
// the ZipExtract fixture class need the fixture folder, while the ZipExtractInput ones make their
// own input and run without it.
struct DizCase {
    const char* archive;
    ExtractOutcome outcome;  // Extracted: the bytes must equal <stem>.diz.expected
};

// Short names that keep the table to one line a row. None is still a definite outcome: the archive
// was read and no member matched.
constexpr ExtractOutcome Found = ExtractOutcome::Extracted;
constexpr ExtractOutcome None = ExtractOutcome::NoSuchMember;

const DizCase DizCases[] = {
    {"SHRKDIZ.ZIP", Found},
    {"IMPLDIZ.ZIP", Found},
    {"DEFL64Z.ZIP", Found},
    {"CGACOMP.ZIP", Found},
    {"INFODIZ.ZIP", Found},
    {"DEFLATE.ZIP", Found},
    {"STORED.ZIP", Found},
    {"BZIP2.ZIP", Found},
    {"LZMA.ZIP", Found},
    {"LOWER.ZIP", Found},
    {"TWODIZ.ZIP", Found},
    {"EMPTYDIZ.ZIP", Found},
    {"CTRLZ.ZIP", Found},
    {"LONELF.ZIP", Found},
    {"CP437.ZIP", Found},
    {"NOEOL.ZIP", Found},
    {"NULS.ZIP", Found},
    {"ZIP64.ZIP", Found},
    {"COMMENT.ZIP", Found},
    {"DATADESC.ZIP", Found},
    {"SHRUNK.ZIP", None},
    {"SHRINK.ZIP", None},
    {"REDUCE1.ZIP", None},
    {"REDUCE2.ZIP", None},
    {"REDUCE3.ZIP", None},
    {"REDUCE4.ZIP", None},
    {"HWREDUCE.ZIP", None},
    {"PK080R1.ZIP", None},
    {"PK080R2.ZIP", None},
    {"PK080R4.ZIP", None},
    {"PK110I.ZIP", None},
    {"PK204X.ZIP", None},
    {"IMPL4K2.ZIP", None},
    {"IMPL8K3.ZIP", None},
    {"IMPLMIX.ZIP", None},
    {"DEFL64.ZIP", None},
    {"DEFL64DD.ZIP", None},
    {"NODIZ.ZIP", None},
    {"SUBDIR.ZIP", None},  // only HEXAGRID/FILE_ID.DIZ: a folder's member never matches
    {"PPMD.ZIP", ExtractOutcome::UnsupportedMethod},
    {"ENCRYPT.ZIP", ExtractOutcome::Encrypted},
    {"TRUNC.ZIP", ExtractOutcome::NotAnArchive},  // no central directory
    {"BADCD.ZIP", ExtractOutcome::NotAnArchive},  // a central record without its signature
};

// A default-constructed directory_iterator is the end iterator, so equality means there was no
// first entry. A missing directory throws instead of counting as empty.
bool DirectoryEmpty(const std::filesystem::path& dir) {
    return std::filesystem::directory_iterator(dir) == std::filesystem::directory_iterator();
}

class ZipExtract : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so the tests below can use
    // FixtureDir() without checking again.
    void SetUp() override {
        if (!HaveFixtures()) GTEST_SKIP() << "fixture folder absent: " << FixtureDir();
    }
};

TEST_F(ZipExtract, EveryFixtureGivesItsDescriptionOrNone) {
    for (const DizCase& c : DizCases) {
        SCOPED_TRACE(c.archive);
        // Made anew for each row, so a description extracted by an earlier row can't upset the
        // empty-directory check of a later one.
        ScratchDir dir;
        const auto target = dir / "FILE_ID.DIZ";
        const ExtractOutcome outcome =
            ExtractZipMember(RealFiles(), FixtureDir() / c.archive, "FILE_ID.DIZ", target);
        EXPECT_EQ(OutcomeText(outcome), OutcomeText(c.outcome));
        if (c.outcome == Found) {
            // For SHRKDIZ.ZIP the stem is SHRKDIZ, giving SHRKDIZ.diz.expected.
            const std::string stem = std::filesystem::path(c.archive).stem().string();
            EXPECT_EQ(ReadFileBytes(target),
                      ReadFileBytes(FixtureDir() / (stem + ".diz.expected")));
        } else {
            // Looks at the whole directory and not just the target, so a leftover under another
            // name fails too.
            EXPECT_TRUE(DirectoryEmpty(dir.Path()));
        }
    }
}

// A new fixture needs a row in DizCases or this fails. The extension match is case-sensitive: a
// file ending in .zip is passed over.
TEST_F(ZipExtract, TableCoversEveryZipFixture) {
    std::set<std::string> listed;
    for (const DizCase& c : DizCases) listed.insert(c.archive);
    for (const auto& entry : std::filesystem::directory_iterator(FixtureDir())) {
        if (entry.path().extension() == ".ZIP") {
            EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path();
        }
    }
}

TEST_F(ZipExtract, ReplacesAnExistingTarget) {
    ScratchDir dir;
    const auto target = dir / "FILE_ID.DIZ";
    WriteFileBytes(target, std::vector<std::uint8_t>(5000, 'x'));
    ASSERT_EQ(ExtractZipMember(RealFiles(), FixtureDir() / "COMMENT.ZIP", "FILE_ID.DIZ", target),
              ExtractOutcome::Extracted);
    // Compares whole files, so old 'x' bytes left after the new content would show.
    EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(FixtureDir() / "COMMENT.diz.expected"));
}

// The folder "no" is never created, so the target can't be opened. STORED.ZIP extracts in the
// table test, which leaves the write as the cause.
TEST_F(ZipExtract, UnwritableTargetIsWriteFailed) {
    ScratchDir dir;
    EXPECT_EQ(ExtractZipMember(RealFiles(), FixtureDir() / "STORED.ZIP", "FILE_ID.DIZ",
                               dir / "no/FILE_ID.DIZ"),
              ExtractOutcome::WriteFailed);
    EXPECT_TRUE(DirectoryEmpty(dir.Path()));
}

TEST(ZipExtractInput, NotAZipFile) {
    ScratchDir dir;
    // Begins with a local header signature but is only 5 bytes long, too short for the 22-byte end
    // of central directory record.
    WriteFileBytes(dir / "PLAIN.ZIP", std::vector<std::uint8_t>{'P', 'K', 3, 4, 'x'});
    EXPECT_EQ(ExtractZipMember(RealFiles(), dir / "PLAIN.ZIP", "FILE_ID.DIZ", dir / "FILE_ID.DIZ"),
              ExtractOutcome::NotAnArchive);
    // A file that doesn't exist gives the same outcome as one that isn't a ZIP.
    EXPECT_EQ(
        ExtractZipMember(RealFiles(), dir / "MISSING.ZIP", "FILE_ID.DIZ", dir / "FILE_ID.DIZ"),
        ExtractOutcome::NotAnArchive);
}

// The cap holds for every method: a member of exactly MaxMemberSize is taken, one byte more is
// not, and nothing is written for it.
TEST(ZipExtractInput, MembersOverTheCapAreNotExtracted) {
    if (!HaveTool("zip")) GTEST_SKIP() << "zip not installed";
    // Stored, then deflated: a run of one letter packs far below the cap, so the second pass shows
    // that the uncompressed size is what counts.
    for (const char* level : {"-0", "-9"}) {
        SCOPED_TRACE(level);
        for (std::size_t size : {MaxMemberSize, MaxMemberSize + 1}) {
            ScratchDir dir;
            std::filesystem::create_directory(dir / "in");
            std::filesystem::create_directory(dir / "out");
            WriteFileBytes(dir / "in/FILE_ID.DIZ", std::vector<std::uint8_t>(size, 'z'));
            // Run from inside "in" so that the member is named plain FILE_ID.DIZ, with the archive
            // placed one level up, outside the "out" folder checked below.
            ASSERT_EQ(RunTool({"zip", "-q", "-X", level, "../BIG.ZIP", "FILE_ID.DIZ"}, dir / "in"),
                      0);
            const auto target = dir / "out/FILE_ID.DIZ";
            const ExtractOutcome outcome =
                ExtractZipMember(RealFiles(), dir / "BIG.ZIP", "FILE_ID.DIZ", target);
            if (size == MaxMemberSize) {
                EXPECT_EQ(outcome, ExtractOutcome::Extracted);
                EXPECT_EQ(std::filesystem::file_size(target), size);
            } else {
                EXPECT_EQ(outcome, ExtractOutcome::TooLarge);
                EXPECT_TRUE(DirectoryEmpty(dir / "out"));
            }
        }
    }
}

}  // namespace
