// RAR, 7z, CAB and tar through libarchive, under the engine's rules: archives made at test time by
// the tools Debian has (tar, 7zz, gcab) and RAR archives built here, each compared with what was
// put in and, for RAR, with what unar extracts.
#include <gtest/gtest.h>

#include "platform/archive/archive_formats.h"
#include "platform/archive/libarchive/rar_builder.h"
#include "support/dos_stub.h"
#include "support/host_files.h"
#include "support/real_files.h"
#include "support/sample_data.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes Diz = SampleText(1200, 31);

struct Made {
    std::string what;
    std::string format;  // the format table's row
    std::vector<std::string> command;  // makes OUT.BIN from the directory's files
    std::string tool;
};

// FILE_ID.DIZ, a larger member before it and one in a folder.
void WriteMembers(const ScratchDir& dir) {
    WriteFileBytes(dir.Path() / "BIG.TXT", SampleText(300000, 32));
    WriteFileBytes(dir.Path() / "FILE_ID.DIZ", Diz);
}

std::optional<ExtractOutcome> ExtractFrom(const ScratchDir& dir, const std::string& file,
                                          const std::string& format) {
    Identification found = IdentifyArchive(RealFiles(), dir.Path() / file);
    if (found.format == nullptr || found.format->name != format) return std::nullopt;
    std::filesystem::remove(dir.Path() / "OUT.DIZ");
    return found.format->extract(RealFiles(), dir.Path() / file, "file_id.diz",
                                 dir.Path() / "OUT.DIZ", nullptr);
}

TEST(LibraryFormats, EachToolsArchiveGivesItsDescription) {
    const Made cases[] = {
        {"tar", "TAR", {"tar", "cf", "OUT.BIN", "BIG.TXT", "FILE_ID.DIZ"}, "tar"},
        {"tar with ./", "TAR", {"tar", "cf", "OUT.BIN", "./BIG.TXT", "./FILE_ID.DIZ"}, "tar"},
        {"tar.gz", "TAR", {"tar", "czf", "OUT.BIN", "BIG.TXT", "FILE_ID.DIZ"}, "tar"},
        {"tar.bz2", "TAR", {"tar", "cjf", "OUT.BIN", "BIG.TXT", "FILE_ID.DIZ"}, "tar"},
        {"tar.xz", "TAR", {"tar", "cJf", "OUT.BIN", "BIG.TXT", "FILE_ID.DIZ"}, "tar"},
        {"7z solid", "7Z", {"7zz", "a", "-bd", "-t7z", "OUT.BIN", "BIG.TXT", "FILE_ID.DIZ"}, "7zz"},
        {"7z not solid", "7Z", {"7zz", "a", "-bd", "-t7z", "-ms=off", "OUT.BIN", "BIG.TXT",
                                "FILE_ID.DIZ"}, "7zz"},
        {"7z stored", "7Z", {"7zz", "a", "-bd", "-t7z", "-mx=0", "OUT.BIN", "FILE_ID.DIZ"}, "7zz"},
        {"cab", "CAB", {"gcab", "-c", "OUT.BIN", "BIG.TXT", "FILE_ID.DIZ"}, "gcab"},
        {"cab zip", "CAB", {"gcab", "-cz", "OUT.BIN", "BIG.TXT", "FILE_ID.DIZ"}, "gcab"},
    };
    for (const Made& made : cases) {
        SCOPED_TRACE(made.what);
        if (!HaveTool(made.tool)) {
            std::cout << made.tool << " is not installed: " << made.what << " skipped\n";
            continue;
        }
        ScratchDir dir;
        WriteMembers(dir);
        ASSERT_EQ(RunTool(made.command, dir.Path()), 0);
        EXPECT_EQ(ExtractFrom(dir, "OUT.BIN", made.format), ExtractOutcome::Extracted);
        EXPECT_EQ(ReadFileBytes(dir.Path() / "OUT.DIZ"), Diz);
    }
}

TEST(LibraryFormats, TheEnginesRulesHoldThroughTheLibrary) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.Path() / "SUB");
    WriteFileBytes(dir.Path() / "SUB" / "FILE_ID.DIZ", Diz);
    ASSERT_EQ(RunTool({"tar", "czf", "SUB.TGZ", "SUB/FILE_ID.DIZ"}, dir.Path()), 0);
    EXPECT_EQ(ExtractFrom(dir, "SUB.TGZ", "TAR"), ExtractOutcome::NoSuchMember);

    WriteFileBytes(dir.Path() / "FILE_ID.DIZ", Bytes(MaxMemberSize + 1, 'x'));
    ASSERT_EQ(RunTool({"tar", "czf", "BIG.TGZ", "FILE_ID.DIZ"}, dir.Path()), 0);
    EXPECT_EQ(ExtractFrom(dir, "BIG.TGZ", "TAR"), ExtractOutcome::TooLarge);

    WriteFileBytes(dir.Path() / "FILE_ID.DIZ", Diz);
    if (HaveTool("7zz")) {
        ASSERT_EQ(RunTool({"7zz", "a", "-bd", "-pSECRET", "LOCKED.7Z", "FILE_ID.DIZ"}, dir.Path()),
                  0);
        EXPECT_EQ(ExtractFrom(dir, "LOCKED.7Z", "7Z"), ExtractOutcome::Encrypted);
    }
    ASSERT_EQ(RunTool({"tar", "czf", "CUT.TGZ", "FILE_ID.DIZ"}, dir.Path()), 0);
    Bytes cut = ReadFileBytes(dir.Path() / "CUT.TGZ");
    cut.resize(cut.size() / 2);
    WriteFileBytes(dir.Path() / "CUT.TGZ", cut);
    // Cut before its first header, the library takes it for no tar at all.
    EXPECT_NE(ExtractFrom(dir, "CUT.TGZ", "TAR"), ExtractOutcome::Extracted);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "OUT.DIZ"));
}

// What unar extracts from the archive's FILE_ID.DIZ, or nothing.
std::optional<Bytes> UnarReference(const ScratchDir& dir, const std::string& file) {
    std::filesystem::remove_all(dir.Path() / "ref");
    if (RunTool({"unar", "-q", "-D", "-o", "ref", file}, dir.Path()) != 0) return std::nullopt;
    if (!std::filesystem::exists(dir.Path() / "ref" / "FILE_ID.DIZ")) return std::nullopt;
    return ReadFileBytes(dir.Path() / "ref" / "FILE_ID.DIZ");
}

TEST(LibraryFormats, RarArchivesOfEachVersionAndTheirSelfExtractors) {
    ScratchDir dir;
    for (std::uint8_t version : {std::uint8_t{15}, std::uint8_t{20}, std::uint8_t{29}}) {
        SCOPED_TRACE(int{version});
        Bytes rar = rartest::Archive({{"README.TXT", SampleText(500, 2), 0, version, 0x30, {}},
                                      {"FILE_ID.DIZ", Diz, 0, version, 0x30, {}}});
        WriteFileBytes(dir.Path() / "STORED.RAR", rar);
        if (HaveTool("unar")) {
            EXPECT_EQ(UnarReference(dir, "STORED.RAR"), Diz);
        }
        EXPECT_EQ(ExtractFrom(dir, "STORED.RAR", "RAR"), ExtractOutcome::Extracted);
        EXPECT_EQ(ReadFileBytes(dir.Path() / "OUT.DIZ"), Diz);

        Bytes sfx = DosStub(6000);
        sfx.insert(sfx.end(), rar.begin(), rar.end());
        WriteFileBytes(dir.Path() / "GAME.EXE", sfx);
        EXPECT_EQ(ExtractFrom(dir, "GAME.EXE", "RAR"), ExtractOutcome::Extracted);
    }
    const Bytes rar = rartest::Archive({{"SUB\\FILE_ID.DIZ", Diz, 0, 20, 0x30, {}}});
    WriteFileBytes(dir.Path() / "SUB.RAR", rar);
    EXPECT_EQ(ExtractFrom(dir, "SUB.RAR", "RAR"), ExtractOutcome::NoSuchMember);
}

}  // namespace
