// LHA archives made at test time by the archiver (jLHA: -lh0-, -lh5- to -lh7-, header levels 0
// to 2) and, for what it cannot make, built here field by field; each decoded by the engine and
// compared with what the reference extractor (lhasa) gives.
#include <gtest/gtest.h>

#include <map>

#include "platform/archive/archive_engine.h"
#include "platform/ascii_case.h"
#include "platform/archive/lzh/lzh_extract.h"
#include "platform/archive/lzh/lzh_header.h"
#include "platform/archive/lzh/lzh_huffman_encoders.h"
#include "support/host_files.h"
#include "support/real_files.h"
#include "support/sample_data.h"

namespace {

using lzhtest::Bytes;
using lzhtest::Item;
using lzhtest::Lit;
using lzhtest::Match;

std::map<std::string, Bytes> Inputs() {
    Bytes head = SampleText(4000, 5);
    return {
        {"FILE_ID.DIZ", SampleText(2000, 1)},
        {"EMPTY.TXT", {}},
        {"ONE.TXT", {'A'}},
        // Past the 8 KB and the 64 KB windows, the start repeated at the end.
        {"WINDOW.TXT", JoinSamples({head, SampleText(70000, 3), head})},
        {"MIXED.BIN", JoinSamples({SampleText(120000, 4), SampleNoise(90000, 7), Bytes(3000, 0)})},
    };
}

// What lhasa extracts for the member, or nothing when it fails. It gives the names of MS-DOS
// archives in lower case.
std::optional<Bytes> Reference(const std::filesystem::path& dir, const std::string& archive,
                               const std::string& member) {
    const auto ref = dir / "ref";
    std::filesystem::remove_all(ref);
    if (RunTool({"lhasa", "-xqw=ref", archive}, dir) != 0) return std::nullopt;
    for (const auto& file : std::filesystem::directory_iterator(ref))
        if (EqualIgnoringCase(file.path().filename().string(), member))
            return ReadFileBytes(file.path());
    return std::nullopt;
}

class LzhDifferential : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(LzhDifferential, EngineDecodesWhatTheArchiverMade) {
    if (!HaveTool("lha") || !HaveTool("lhasa")) GTEST_SKIP() << "lha or lhasa is not installed";
    auto [method, level] = GetParam();
    ScratchDir dir;
    auto inputs = Inputs();
    std::vector<std::string> args = {"lha", "a" + std::to_string(level) + method, "TEST.LZH"};
    for (const auto& [name, bytes] : inputs) {
        WriteFileBytes(dir.Path() / name, bytes);
        args.push_back(name);
    }
    ASSERT_EQ(RunTool(args, dir.Path()), 0);

    auto bytes = ReadFileBytes(dir.Path() / "TEST.LZH");
    archive::SpanSource archive(bytes);
    lzh::Listing listing = lzh::ListMembers(archive);
    EXPECT_EQ(listing.error, lzh::ReadError::None);
    ASSERT_EQ(listing.members.size(), inputs.size());
    for (const lzh::Member& member : listing.members) {
        SCOPED_TRACE(member.name + " " + member.method);
        EXPECT_EQ(member.level, static_cast<unsigned>(level));
        lzh::Extraction extraction = lzh::ExtractMember(archive, member);
        ASSERT_EQ(extraction.outcome, ExtractOutcome::Extracted);
        EXPECT_EQ(extraction.bytes, inputs[member.name]);
        EXPECT_EQ(extraction.bytes, Reference(dir.Path(), "TEST.LZH", member.name));
    }
    auto target = dir.Path() / "out.diz";
    ASSERT_EQ(ExtractLzhMember(RealFiles(), dir.Path() / "TEST.LZH", "file_id.diz", target),
              ExtractOutcome::Extracted);
    EXPECT_EQ(ReadFileBytes(target), inputs["FILE_ID.DIZ"]);
}

INSTANTIATE_TEST_SUITE_P(Methods, LzhDifferential,
                         ::testing::Combine(::testing::Values(std::string("z"), std::string("o5"), std::string("o6"), std::string("o7")),
                                            ::testing::Values(0, 1, 2)),
                         [](const auto& test) {
                             return std::get<0>(test.param) + "_level" +
                                    std::to_string(std::get<1>(test.param));
                         });

Bytes Lz5Ring() {
    Bytes ring;
    for (unsigned v = 0; v < 256; ++v) ring.insert(ring.end(), 13, static_cast<std::uint8_t>(v));
    for (unsigned v = 0; v < 256; ++v) ring.push_back(static_cast<std::uint8_t>(v));
    for (unsigned v = 0; v < 256; ++v) ring.push_back(static_cast<std::uint8_t>(255 - v));
    ring.insert(ring.end(), 128, 0);
    ring.resize(4096, ' ');
    return ring;
}

// Literals, matches within the member and matches into the ring's first contents.
std::vector<Item> Items(unsigned ringSize) {
    std::vector<Item> items;
    for (char c : std::string("FILE_ID.DIZ of a hand-built archive. ")) items.push_back(Lit(c));
    items.push_back(Match(5, 9));
    items.push_back(Match(ringSize - 40, 15));
    items.push_back(Match(ringSize - 1, 3));
    for (unsigned p = 0; p < ringSize; p += ringSize / 16) items.push_back(Match(p, 7));
    for (int i = 0; i < 3000; ++i) items.push_back(Lit("abcdefgh\r\n"[i % 10]));
    return items;
}

struct BuiltMethod {
    std::string method;
    Bytes packed;
    Bytes original;
};

// -lzs-, -lz5- and -lh1-, which no archiver here makes, built from the formats' descriptions.
std::vector<BuiltMethod> BuiltMethods() {
    std::vector<BuiltMethod> built;
    auto lzs = Items(2048);
    built.push_back({"-lzs-", lzhtest::EncodeLzs(lzs), lzhtest::Expand(lzs, Bytes(2048, ' '), 2048 - 17, false)});
    auto lz5 = Items(4096);
    for (Item& item : lz5)
        if (!item.literal) item.length = std::min(item.length, 18u);
    built.push_back({"-lz5-", lzhtest::EncodeLz5(lz5), lzhtest::Expand(lz5, Lz5Ring(), 4096 - 18, false)});
    std::vector<Item> lh1;
    for (char c : std::string("Dynamic Huffman, LHarc's first method.\r\n")) lh1.push_back(Lit(c));
    lh1.push_back(Match(0, 3));      // distance 1
    lh1.push_back(Match(20, 60));    // the longest match
    lh1.push_back(Match(4000, 10));  // into the window's blanks
    for (int i = 0; i < 40000; ++i) {  // enough symbols to make the tree rebuild itself
        lh1.push_back(Lit(static_cast<unsigned>(i * 7 % 97)));
        if (i % 5 == 0) lh1.push_back(Match(static_cast<unsigned>(i % 4000), 3 + i % 58));
    }
    built.push_back({"-lh1-", lzhtest::EncodeLh1(lh1), lzhtest::Expand(lh1, Bytes(4096, ' '), 0, true)});
    return built;
}

TEST(LzhBuiltMethods, EngineAndReferenceAgree) {
    if (!HaveTool("lhasa")) GTEST_SKIP() << "lhasa is not installed";
    for (const BuiltMethod& m : BuiltMethods()) {
        SCOPED_TRACE(m.method);
        lzhtest::Entry entry{"FILE_ID.DIZ", m.method, m.packed, m.original, {}, {}};
        Bytes bytes = lzhtest::Archive({entry}, 1);
        ScratchDir dir;
        WriteFileBytes(dir.Path() / "BUILT.LZH", bytes);
        EXPECT_EQ(Reference(dir.Path(), "BUILT.LZH", "FILE_ID.DIZ"), m.original);
        archive::SpanSource archive(bytes);
        lzh::Extraction extraction = lzh::ExtractRootMember(archive, "file_id.diz");
        ASSERT_EQ(extraction.outcome, ExtractOutcome::Extracted);
        EXPECT_EQ(extraction.bytes, m.original);
    }
}

}  // namespace

namespace {

// -lh4- is -lh5-'s stream with a 4 KB window; a member shorter than that is coded alike by both,
// so the archiver's -lh5- member, relabelled, stands for one.
TEST(LzhBuiltMethods, Lh4IsReadAsTheReferenceReadsIt) {
    if (!HaveTool("lha") || !HaveTool("lhasa")) GTEST_SKIP() << "lha or lhasa is not installed";
    ScratchDir dir;
    const Bytes diz = SampleText(4000, 21);
    WriteFileBytes(dir.Path() / "FILE_ID.DIZ", diz);
    ASSERT_EQ(RunTool({"lha", "a0o5", "LH5.LZH", "FILE_ID.DIZ"}, dir.Path()), 0);
    Bytes bytes = ReadFileBytes(dir.Path() / "LH5.LZH");
    ASSERT_GT(bytes.size(), 22u);
    bytes[5] = '4';
    bytes[1] = lzhtest::Sum(Bytes(bytes.begin(), bytes.begin() + bytes[0] + 2), 2);
    WriteFileBytes(dir.Path() / "LH4.LZH", bytes);
    EXPECT_EQ(Reference(dir.Path(), "LH4.LZH", "FILE_ID.DIZ"), diz);
    archive::SpanSource archive(bytes);
    lzh::Extraction extraction = lzh::ExtractRootMember(archive, "FILE_ID.DIZ");
    ASSERT_EQ(extraction.outcome, ExtractOutcome::Extracted);
    EXPECT_EQ(extraction.method, "-lh4-");
    EXPECT_EQ(extraction.bytes, diz);
}

}  // namespace
