// The methods that no archiver here writes (the first crunching, 5 to 7, and PAK's crushing and
// distilling, 10 and 11), in archives built by the tests' own encoders, decoded by the engine
// and, where it is installed, by an independent extractor, which tells whether the encoders follow
// the format as the archives of the era did.
#include <gtest/gtest.h>

#include "platform/archive/arc/arc_builder.h"
#include "platform/archive/arc/distill_test_encoder.h"
#include "platform/archive/arc/arc_extract.h"
#include "platform/archive/arc/arc_reader.h"
#include "platform/archive/independent_extractor.h"
#include "platform/archive/lzw_test_encoder.h"
#include "support/host_files.h"
#include "support/sample_data.h"

namespace {

using arctest::Bytes;

// Contents that fill the 4096-slot table and go on past it, with runs for the packing.
std::vector<std::pair<std::string, Bytes>> Contents() {
    return {{"FILE_ID.DIZ", SampleText(900, 1)},
            {"EMPTY.TXT", {}},
            {"ONE.TXT", {'x'}},
            {"RUNS.BIN",
             JoinSamples({Bytes(700, 'r'), Bytes(20, 0x90), SampleText(300, 3), Bytes(4, 'z')})},
            {"KWKWK.TXT", Bytes(5000, 'a')},
            {"BIG.BIN",
             JoinSamples({SampleText(60000, 4), SampleNoise(20000, 5), SampleText(30000, 6)})}};
}

Bytes Encode(std::uint8_t method, const Bytes& original) {
    switch (method) {
        case 5: return lzwtest::ArcOldCrunch(original, false);
        case 6: return lzwtest::ArcOldCrunch(lzwtest::Rle90(original), false);
        case 7: return lzwtest::ArcOldCrunch(lzwtest::Rle90(original), true);
        case 10: return lzwtest::PakCrush(lzwtest::Rle90(original));
        case 11: {
            // unar reads a byte past the last code a member needs and fails without it; the
            // engine leaves bytes after the codes alone.
            Bytes packed = distilltest::Distill(original);
            packed.push_back(0);
            return packed;
        }
        default: return lzwtest::Rle90(original);  // 3, packed
    }
}

class ArcEncoded : public ::testing::TestWithParam<int> {};

TEST_P(ArcEncoded, EngineAndTheIndependentExtractorGiveTheOriginal) {
    const auto method = static_cast<std::uint8_t>(GetParam());
    std::vector<arctest::Entry> entries;
    for (const auto& [name, original] : Contents())
        entries.push_back({name, method, Encode(method, original), original});
    const Bytes bytes = arctest::Archive(entries);
    archive::SpanSource archive(bytes);
    arc::Listing listing = arc::ListMembers(archive);
    ASSERT_EQ(listing.error, arc::ReadError::None);
    ASSERT_EQ(listing.members.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        archive::Extraction extraction = arc::ExtractMember(archive, listing.members[i]);
        ASSERT_EQ(extraction.outcome, ExtractOutcome::Extracted);
        EXPECT_EQ(extraction.bytes, entries[i].original);
    }

    ScratchDir dir;
    WriteFileBytes(dir.Path() / "TEST.ARC", bytes);
    // nomarch knows no method 7 and none of PAK's.
    if (HaveTool("nomarch") && method < 7) {
        std::filesystem::create_directory(dir.Path() / "nomarch");
        ASSERT_EQ(RunTool({"nomarch", "-U", "../TEST.ARC"}, dir.Path() / "nomarch"), 0);
        for (const arctest::Entry& e : entries)
            EXPECT_EQ(ReadFileBytes(dir.Path() / "nomarch" / e.name), e.original) << e.name;
    }
    if (!HaveTool("unar")) GTEST_SKIP() << "unar is not installed: the engine alone was checked";
    ExpectUnarGives(dir.Path(), "TEST.ARC", Contents());
}

INSTANTIATE_TEST_SUITE_P(Methods, ArcEncoded, ::testing::Values(3, 5, 6, 7, 10, 11),
                         [](const auto& test) { return "m" + std::to_string(test.param); });

}  // namespace
