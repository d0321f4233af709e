// The 8 KB methods no archiver here makes, -lh2- and -lh3-, and the 512 KB -lhx-: archives made by
// an archiver of the time (data/README says where they come from), streams built by the tests'
// own encoders and read by the independent extractor too, and broken streams.
#include <gtest/gtest.h>

#include "platform/archive/lzh/lzh_decode.h"
#include "platform/archive/lzh/lzh_huffman_encoders.h"
#include "platform/archive/lzh/lzh_extract.h"
#include "platform/archive/decode_error_print.h"
#include "support/host_files.h"

namespace {

using lzhtest::Bytes;
using lzhtest::Item;
using lzhtest::Lit;
using lzhtest::Match;

const std::filesystem::path Data =
    std::filesystem::path(TAVORIN_SOURCE_DIR) / "tests/platform/archive/lzh/data";

lzh::Extraction Extract(const Bytes& archive, const std::string& member) {
    archive::SpanSource source(archive);
    return lzh::ExtractRootMember(source, member);
}

// The same licence text packed by one archiver with -lh2- and with -lh3-; each member's CRC-16
// is checked on extraction.
TEST(Lzh8kMethods, TheArchiversMembersDecode) {
    const lzh::Extraction lh2 = Extract(ReadFileBytes(Data / "LH2.LZH"), "LICENSE.MIT");
    const lzh::Extraction lh3 = Extract(ReadFileBytes(Data / "LH3.LZH"), "license.mit");
    ASSERT_EQ(lh2.outcome, ExtractOutcome::Extracted);
    ASSERT_EQ(lh3.outcome, ExtractOutcome::Extracted);
    EXPECT_EQ(lh2.method, "-lh2-");
    EXPECT_EQ(lh3.method, "-lh3-");
    EXPECT_EQ(lh2.bytes.size(), 2853u);
    EXPECT_EQ(lh2.bytes, lh3.bytes);
    if (HaveTool("unar")) {
        ScratchDir dir;
        std::filesystem::copy_file(Data / "LH2.LZH", dir.Path() / "LH2.LZH");
        ASSERT_EQ(RunTool({"unar", "-q", "-f", "-o", "ref", "LH2.LZH"}, dir.Path()), 0);
        EXPECT_EQ(ReadFileBytes(dir.Path() / "ref" / "LICENSE.MIT"), lh2.bytes);
    }
}

TEST(Lzh8kMethods, TheLargeWindowMemberDecodesAsTheReferenceDecodesIt) {
    const lzh::Extraction lhx = Extract(ReadFileBytes(Data / "LHX.LZH"), "GPL-2");
    ASSERT_EQ(lhx.outcome, ExtractOutcome::Extracted);
    EXPECT_EQ(lhx.method, "-lhx-");
    EXPECT_EQ(lhx.bytes.size(), 18092u);
    if (!HaveTool("lhasa")) GTEST_SKIP() << "lhasa is not installed: the CRC alone was checked";
    ScratchDir dir;
    std::filesystem::copy_file(Data / "LHX.LZH", dir.Path() / "LHX.LZH");
    ASSERT_EQ(RunTool({"lhasa", "-xqw=ref", "LHX.LZH"}, dir.Path()), 0);
    EXPECT_EQ(ReadFileBytes(dir.Path() / "ref" / "gpl-2"), lhx.bytes);
}

// Every cut of the archivers' archives, and a byte changed at every few places of their packed
// data, leaves the member damaged (or, cut, missing), never a wrong member.
TEST(Lzh8kMethods, DamagedCopiesOfTheArchiversMembersAreNeverTaken) {
    const std::pair<const char*, const char*> archives[] = {
        {"LH2.LZH", "LICENSE.MIT"}, {"LH3.LZH", "LICENSE.MIT"}, {"LHX.LZH", "GPL-2"}};
    for (const auto& [file, member] : archives) {
        SCOPED_TRACE(file);
        const Bytes whole = ReadFileBytes(Data / file);
        // A level-2 header's size, then its packed data: not its first two bytes, which may be a
        // count of codes larger than the member needs, nor the last byte's padding bits.
        const std::size_t packedAt = (whole[0] | whole[1] << 8) + 2;
        const std::size_t packedEnd = packedAt - 2 + (whole[7] | whole[8] << 8 | whole[9] << 16) - 1;
        for (std::size_t cut = 0; cut + 1 < whole.size(); cut += 7) {
            const lzh::Extraction extraction = Extract(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)), member);
            EXPECT_NE(extraction.outcome, ExtractOutcome::Extracted) << "cut at " << cut;
        }
        for (std::size_t at = packedAt; at < packedEnd; at += 5) {
            Bytes damaged = whole;
            damaged[at] ^= 0x5A;
            const lzh::Extraction extraction = Extract(damaged, member);
            EXPECT_EQ(extraction.outcome, ExtractOutcome::Corrupt) << "byte " << at;
        }
    }
}

// Literals of every kind, the shortest and longest matches (the longest with the 8 extra bits),
// distance 1 and the whole window, matches into the blanks before the member, and enough
// symbols for both codes to be rebuilt.
std::vector<Item> Lh2Items() {
    std::vector<Item> items;
    for (char c : std::string("FILE_ID.DIZ of an 8 KB dynamic archive.\r\n")) items.push_back(Lit(c));
    items.push_back(Match(0, 3));     // distance 1
    items.push_back(Match(60, 31));   // the longest without extra bits
    items.push_back(Match(63, 32));   // the shortest with them
    items.push_back(Match(100, 287)); // into the blanks, the longest the code can say
    for (unsigned i = 0; i < 256; ++i) items.push_back(Lit(i));
    for (unsigned i = 0; i < 9000; ++i) items.push_back(Lit("abcdefghij\r\n"[i % 12]));
    items.push_back(Match(8191, 256));  // the whole window back
    for (unsigned i = 0; i < 40000; ++i) {
        items.push_back(Lit(i * 7 % 97));
        items.push_back(Match(i * 131 % 8192, 3 + i % 40));
    }
    return items;
}

// Blocks with the fixed and with sent position codes, a block of one literal (a character code
// of one symbol) and one whose matches share a position symbol, and a block of 65536 codes,
// whose count field reads 0.
std::vector<lzhtest::Lh3Block> Lh3Blocks() {
    std::vector<lzhtest::Lh3Block> blocks(5);
    for (char c : std::string("FILE_ID.DIZ of an 8 KB static archive.\r\n")) blocks[0].items.push_back(Lit(c));
    blocks[0].items.push_back(Match(0, 3));
    blocks[0].items.push_back(Match(30, 287));
    blocks[0].items.push_back(Match(5000, 40));
    blocks[0].fixedPositions = true;
    for (unsigned i = 0; i < 3000; ++i) {
        blocks[1].items.push_back(Lit(i % 251));
        if (i % 3 == 0) blocks[1].items.push_back(Match(i * 37 % 8192, 3 + i % 285));
    }
    blocks[2].items.assign(700, Lit('='));
    blocks[2].fixedPositions = true;
    for (unsigned i = 0; i < 500; ++i) {
        blocks[3].items.push_back(Lit('a' + i % 26));
        blocks[3].items.push_back(Match(64 * 5 + i % 64, 4 + i % 9));
    }
    for (unsigned i = 0; i < 65536; ++i)
        blocks[4].items.push_back(i % 4 == 0 ? Match(i % 8192, 3 + i % 7) : Lit(i % 200));
    return blocks;
}

struct Built {
    std::string method;
    Bytes packed;
    Bytes original;
    // unar 1.10.1 fails on every -lh3- member, the archiver's own above among them, and crashes
    // on some: those are checked against the archiver's member and this encoder alone.
    bool unarReads;
};

std::vector<Built> BuiltMembers() {
    const auto lh2 = Lh2Items();
    std::vector<Item> lh3;
    const auto blocks = Lh3Blocks();
    for (const auto& block : blocks) lh3.insert(lh3.end(), block.items.begin(), block.items.end());
    return {
        {"-lh2-", lzhtest::EncodeLh2(lh2), lzhtest::Expand(lh2, Bytes(8192, ' '), 0, true), true},
        {"-lh3-", lzhtest::EncodeLh3(blocks), lzhtest::Expand(lh3, Bytes(8192, ' '), 0, true), false},
    };
}

TEST(Lzh8kMethods, BuiltStreamsDecodeAsBuiltAndAsTheIndependentExtractorDecodesThem) {
    for (const Built& b : BuiltMembers()) {
        SCOPED_TRACE(b.method);
        const Bytes archive = lzhtest::Archive({{"FILE_ID.DIZ", b.method, b.packed, b.original, {}, {}}}, 1);
        const lzh::Extraction extraction = Extract(archive, "file_id.diz");
        ASSERT_EQ(extraction.outcome, ExtractOutcome::Extracted);
        EXPECT_EQ(extraction.bytes, b.original);
        if (!b.unarReads || !HaveTool("unar")) continue;
        ScratchDir dir;
        WriteFileBytes(dir.Path() / "BUILT.LZH", archive);
        ASSERT_EQ(RunTool({"unar", "-q", "-f", "-o", "ref", "BUILT.LZH"}, dir.Path()), 0);
        EXPECT_EQ(ReadFileBytes(dir.Path() / "ref" / "FILE_ID.DIZ"), b.original);
    }
}

// A -lh3- block header with the given character lengths (0 unused) and the fixed position code.
Bytes Lh3Header(unsigned count, const std::vector<unsigned>& lengths) {
    lzhtest::MsbWriter w;
    w.Put(count, 16);
    for (unsigned s = 0; s < 286; ++s) {
        const unsigned length = s < lengths.size() ? lengths[s] : 0;
        w.Put(length != 0, 1);
        if (length != 0) w.Put(length - 1, 4);
    }
    w.Put(0, 1);
    return w.Finish();
}

TEST(Lzh8kMethods, BrokenStreamsNameTheirFault) {
    const std::vector<Built> built = BuiltMembers();
    std::vector<unsigned> threeOfOne(257, 0);
    threeOfOne['A'] = threeOfOne['B'] = threeOfOne[256] = 1;  // three codes of 1 bit: overfull
    lzhtest::MsbWriter single;
    single.Put(1, 16);
    for (int i = 0; i < 3; ++i) single.Put(0b10000, 5);
    single.Put(300, 9);  // a single symbol past the alphabet
    struct Case {
        const char* what;
        std::string method;
        Bytes packed;
        std::uint64_t size;
        DecodeError error;
    };
    const Case cases[] = {
        {"lh2 cut in half", "-lh2-", Bytes(built[0].packed.begin(), built[0].packed.begin() + 2000),
         built[0].original.size(), DecodeError::Truncated},
        {"lh2 empty", "-lh2-", {}, 10, DecodeError::Truncated},
        {"lh2 match past the end", "-lh2-", lzhtest::EncodeLh2({Lit('a'), Match(0, 20)}), 5,
         DecodeError::BadLength},
        {"lh3 cut in half", "-lh3-", Bytes(built[1].packed.begin(), built[1].packed.begin() + 2000),
         built[1].original.size(), DecodeError::Truncated},
        {"lh3 cut in its header", "-lh3-", Bytes(built[1].packed.begin(), built[1].packed.begin() + 20),
         built[1].original.size(), DecodeError::Truncated},
        {"lh3 overfull code", "-lh3-", Lh3Header(1, threeOfOne), 1, DecodeError::BadTable},
        {"lh3 incomplete code", "-lh3-", Lh3Header(1, {2, 2}), 1, DecodeError::BadTable},
        {"lh3 single symbol out of range", "-lh3-", single.Finish(), 1, DecodeError::BadTable},
        {"lh3 match past the end", "-lh3-", lzhtest::EncodeLh3({{{Lit('A'), Match(0, 3)}, true}}), 3,
         DecodeError::BadLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lzh::DecodeMember(c.method, c.packed, c.size).error, c.error);
    }
}

}  // namespace
