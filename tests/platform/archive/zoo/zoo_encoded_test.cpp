// ZOO archives built by the tests' own writer (no archiver here makes them), with the tests' own
// LZW encoder and with -lh5- streams taken from the reference LHA archiver, decoded by the engine
// and, where it is installed, by an independent extractor, which tells whether they follow the
// format as the archives of the era did.
#include <gtest/gtest.h>
#include <optional>

#include "platform/archive/archive_engine.h"
#include "platform/archive/independent_extractor.h"
#include "platform/archive/lzw_test_encoder.h"
#include "platform/archive/zoo/zoo_builder.h"
#include "platform/archive/zoo/zoo_extract.h"
#include "platform/archive/zoo/zoo_reader.h"
#include "support/host_files.h"
#include "support/real_files.h"
#include "support/sample_data.h"

namespace {

using zootest::Bytes;

// Long enough for every code width and for the table to fill and be cleared more than once.
std::vector<std::pair<std::string, Bytes>> Contents() {
    return {{"FILE_ID.DIZ", SampleText(900, 1)},
            {"EMPTY.TXT", {}},
            {"ONE.TXT", {'x'}},
            {"KWKWK.TXT", Bytes(5000, 'a')},
            {"BIG.BIN",
             JoinSamples({SampleText(90000, 4), SampleNoise(60000, 5), SampleText(40000, 6)})}};
}

class ZooEncoded : public ::testing::TestWithParam<int> {};

TEST_P(ZooEncoded, EngineAndTheIndependentExtractorGiveTheOriginal) {
    const auto method = static_cast<std::uint8_t>(GetParam());
    std::vector<zootest::Entry> entries;
    for (const auto& [name, original] : Contents()) {
        Bytes packed = method == 1 ? lzwtest::ZooLzw(original) : original;
        entries.push_back({name, method, packed, original, false, false, "", ""});
    }
    const Bytes bytes = zootest::Archive(entries);
    archive::SpanSource archive(bytes);
    zoo::Listing listing = zoo::ListMembers(archive);
    ASSERT_EQ(listing.error, zoo::ReadError::None);
    ASSERT_EQ(listing.members.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        archive::Extraction extraction = zoo::ExtractMember(archive, listing.members[i]);
        ASSERT_EQ(extraction.outcome, ExtractOutcome::Extracted);
        EXPECT_EQ(extraction.bytes, entries[i].original);
        EXPECT_EQ(extraction.method, method == 1 ? "LZW" : "stored");
    }
    ScratchDir dir;
    WriteFileBytes(dir.Path() / "TEST.ZOO", bytes);
    auto target = dir.Path() / "out.diz";
    ASSERT_EQ(ExtractZooMember(RealFiles(), dir.Path() / "TEST.ZOO", "file_id.diz", target),
              ExtractOutcome::Extracted);
    EXPECT_EQ(ReadFileBytes(target), entries[0].original);

    if (!HaveTool("unar")) GTEST_SKIP() << "unar is not installed: the engine alone was checked";
    ExpectUnarGives(dir.Path(), "TEST.ZOO", Contents());
}

// Method 2 is LHA's -lh5- stream: the reference LHA archiver makes it, and the test moves it
// into a ZOO entry.
std::optional<Bytes> Lh5Stream(const Bytes& original, const std::filesystem::path& dir) {
    WriteFileBytes(dir / "IN.BIN", original);
    std::filesystem::remove(dir / "LH5.LZH");
    if (RunTool({"lha", "a0o5", "LH5.LZH", "IN.BIN"}, dir) != 0) return std::nullopt;
    const Bytes lzh = ReadFileBytes(dir / "LH5.LZH");
    // A level 0 header: its size in the first byte, the method at 2, the packed size at 7.
    if (lzh.size() < 22 || std::string(lzh.begin() + 2, lzh.begin() + 7) != "-lh5-")
        return std::nullopt;
    const std::size_t start = 2 + std::size_t{lzh[0]};
    const std::size_t size = lzh[7] | lzh[8] << 8 | lzh[9] << 16 | std::size_t{lzh[10]} << 24;
    if (start + size > lzh.size()) return std::nullopt;
    return Bytes(lzh.begin() + static_cast<std::ptrdiff_t>(start),
                 lzh.begin() + static_cast<std::ptrdiff_t>(start + size));
}

TEST(ZooEncodedLh5, EngineAndTheIndependentExtractorGiveTheOriginal) {
    if (!HaveTool("lha")) GTEST_SKIP() << "lha is not installed";
    ScratchDir dir;
    std::vector<zootest::Entry> entries;
    for (const auto& [name, original] : Contents()) {
        if (original.size() < 100) continue;  // the archiver stores what it cannot shrink
        std::optional<Bytes> packed = Lh5Stream(original, dir.Path());
        ASSERT_TRUE(packed) << name;
        entries.push_back({name, 2, *packed, original, false, false, "", ""});
    }
    const Bytes bytes = zootest::Archive(entries);
    archive::SpanSource archive(bytes);
    zoo::Listing listing = zoo::ListMembers(archive);
    ASSERT_EQ(listing.members.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        archive::Extraction extraction = zoo::ExtractMember(archive, listing.members[i]);
        ASSERT_EQ(extraction.outcome, ExtractOutcome::Extracted);
        EXPECT_EQ(extraction.bytes, entries[i].original);
        EXPECT_EQ(extraction.method, "-lh5-");
    }
    if (!HaveTool("unar")) GTEST_SKIP() << "unar is not installed: the engine alone was checked";
    WriteFileBytes(dir.Path() / "TEST.ZOO", bytes);
    std::vector<std::pair<std::string, Bytes>> members;
    for (const zootest::Entry& e : entries) members.emplace_back(e.name, e.original);
    ExpectUnarGives(dir.Path(), "TEST.ZOO", members);
}

INSTANTIATE_TEST_SUITE_P(Methods, ZooEncoded, ::testing::Values(0, 1),
                         [](const auto& test) { return "m" + std::to_string(test.param); });

}  // namespace
