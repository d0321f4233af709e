// The format table answers what a file is from its content: archives made at test time by the
// formats' own tools under names that say otherwise, and self-extractors over a DOS program.
#include <gtest/gtest.h>

#include "platform/archive/archive_formats.h"
#include "platform/archive/zoo/zoo_builder.h"
#include "support/dos_stub.h"
#include "support/host_files.h"
#include "support/real_files.h"
#include "support/sample_data.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Made {
    std::string format;
    std::vector<std::string> command;  // makes ARCHIVE.TMP from FILE_ID.DIZ in the directory
    std::string tool;
};

const Made Tools[] = {
    {"ZIP", {"zip", "-q", "ARCHIVE.TMP", "FILE_ID.DIZ"}, "zip"},
    {"ARJ", {"arj", "a", "-y", "ARCHIVE.TMP", "FILE_ID.DIZ"}, "arj"},
    {"LZH", {"lha", "a0o5", "ARCHIVE.TMP", "FILE_ID.DIZ"}, "lha"},
    {"ARC", {"arc", "a", "ARCHIVE.TMP", "FILE_ID.DIZ"}, "arc"},
};

// The archive the tool made, its bytes, or nothing when the tool is missing or failed.
std::optional<Bytes> MakeArchive(const ScratchDir& dir, const Made& made, const Bytes& diz) {
    if (!HaveTool(made.tool)) return std::nullopt;
    WriteFileBytes(dir.Path() / "FILE_ID.DIZ", diz);
    std::filesystem::remove(dir.Path() / "ARCHIVE.TMP");
    std::filesystem::remove(dir.Path() / "ARCHIVE.TMP.arj");
    if (RunTool(made.command, dir.Path()) != 0) return std::nullopt;
    // arj adds its extension to a name that has another.
    for (const char* name : {"ARCHIVE.TMP", "ARCHIVE.TMP.arj", "ARCHIVE.TMP.ARJ"})
        if (std::filesystem::exists(dir.Path() / name)) return ReadFileBytes(dir.Path() / name);
    return std::nullopt;
}

TEST(ArchiveFormats, ContentNotTheNameSaysWhatAFileIs) {
    const Bytes diz = SampleText(700, 3);
    for (const Made& made : Tools) {
        SCOPED_TRACE(made.format);
        ScratchDir dir;
        std::optional<Bytes> bytes = MakeArchive(dir, made, diz);
        if (!bytes) {
            std::cout << made.tool << " is not installed: " << made.format << " skipped\n";
            continue;
        }
        for (bool selfExtracting : {false, true}) {
            if (selfExtracting && !FindFormat(made.format)->afterProgram) continue;
            SCOPED_TRACE(selfExtracting ? "after a DOS program" : "plain");
            Bytes file = selfExtracting ? DosStub() : Bytes{};
            file.insert(file.end(), bytes->begin(), bytes->end());
            // A plain archive under a name of another format's, a self-extractor as a program.
            const auto path = dir.Path() / (selfExtracting ? "GAME.EXE" : "OTHER.ZIP");
            WriteFileBytes(path, file);
            // A ZIP self-extractor's offsets count from the program's start.
            if (selfExtracting && made.format == "ZIP") {
                ASSERT_EQ(RunTool({"zip", "-qA", path.filename().string()}, dir.Path()), 0);
            }
            Identification found = IdentifyArchive(RealFiles(), path);
            ASSERT_NE(found.format, nullptr);
            EXPECT_EQ(found.format->name, made.format);
            EXPECT_EQ(found.selfExtractor, selfExtracting);
            const auto target = dir.Path() / "OUT.DIZ";
            std::filesystem::remove(target);
            ExtractDetails details;
            details.nameMethod = true;
            EXPECT_EQ(found.format->extract(RealFiles(), path, "file_id.diz", target, &details),
                      ExtractOutcome::Extracted);
            // The readers that know the member's method say it, for the entry's record.
            if (made.format == "LZH") {
                EXPECT_EQ(details.method, "-lh5-");
            }
            if (made.format == "ARJ") {
                EXPECT_EQ(details.method.rfind("method ", 0), 0u);
            }
            if (made.format == "ZIP") {
                EXPECT_EQ(details.method, "Defl:N");
                // Unasked, it is left unnamed: only an entry's record needs it.
                ExtractDetails unasked;
                std::filesystem::remove(target);
                EXPECT_EQ(found.format->extract(RealFiles(), path, "file_id.diz", target, &unasked),
                          ExtractOutcome::Extracted);
                EXPECT_EQ(unasked.method, "");
            }
            EXPECT_EQ(ReadFileBytes(target), diz);
        }
    }
}

// No archiver here makes ZOO: the tests' own builder writes one, stored.
TEST(ArchiveFormats, AZooUnderAnotherNameIsAZoo) {
    const Bytes diz = SampleText(700, 3);
    ScratchDir dir;
    const auto path = dir.Path() / "OTHER.ZIP";
    zootest::Entry member;
    member.name = "FILE_ID.DIZ";
    member.packed = diz;
    member.original = diz;
    WriteFileBytes(path, zootest::Archive({member}));
    Identification found = IdentifyArchive(RealFiles(), path);
    ASSERT_NE(found.format, nullptr);
    EXPECT_EQ(found.format->name, "ZOO");
    const auto target = dir.Path() / "OUT.DIZ";
    EXPECT_EQ(found.format->extract(RealFiles(), path, "file_id.diz", target, nullptr),
              ExtractOutcome::Extracted);
    EXPECT_EQ(ReadFileBytes(target), diz);
}

TEST(ArchiveFormats, WhatIsNoArchiveGetsNoFormat) {
    ScratchDir dir;
    const std::pair<const char*, Bytes> cases[] = {
        {"a DOS program alone", DosStub(4000)},
        {"text", SampleText(3000, 4)},
        {"empty", {}},
        {"a signature alone", {'P', 'K'}},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        WriteFileBytes(dir.Path() / "FILE.ZIP", bytes);
        EXPECT_EQ(IdentifyArchive(RealFiles(), dir.Path() / "FILE.ZIP").format, nullptr);
    }
    Identification missing = IdentifyArchive(RealFiles(), dir.Path() / "NONE.ZIP");
    EXPECT_EQ(missing.format, nullptr);
    EXPECT_EQ(missing.error, 0);
}

TEST(ArchiveFormats, EveryRowIsFoundByItsName) {
    for (const ArchiveFormat& format : ArchiveFormats())
        EXPECT_EQ(FindFormat(format.name), &format);
    EXPECT_EQ(FindFormat("NONE"), nullptr);
}

}  // namespace
