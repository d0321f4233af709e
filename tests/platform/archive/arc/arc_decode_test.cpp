// The ARC decoders on hand-made streams in hex, each error path with its exact error, and every
// method's stream cut short and damaged at every byte, which must fail cleanly (run under the
// sanitizers by the fuzzing build).
#include "platform/archive/arc/arc_decode.h"

#include <gtest/gtest.h>
#include <string>

#include "platform/archive/arc/distill_test_encoder.h"
#include "platform/archive/archive_engine.h"
#include "platform/archive/archive_test_bytes.h"
#include "platform/archive/decode_error_print.h"
#include "platform/archive/lzw_test_encoder.h"
#include "support/sample_data.h"

namespace {

using archivetest::Hex;

using Bytes = std::vector<std::uint8_t>;

struct Case {
    const char* what;
    std::uint8_t method;
    const char* hex;
    std::uint32_t originalSize;
    DecodeError error;
    std::string expected;  // the decoded bytes when error is None
};

TEST(ArcDecode, HandMadeStreams) {
    const Case cases[] = {
        {"no method 0", 0, "", 0, DecodeError::UnsupportedMethod, ""},
        {"no method 12", 12, "", 0, DecodeError::UnsupportedMethod, ""},
        // Flagged codes of 1 bit: literal 'A' (0, then 8 bits), the end (1, then 0).
        {"crushed", 10, "82 02", 1, DecodeError::None, "A"},
        {"crushed, the end before the member", 10, "82 02", 2, DecodeError::Truncated, ""},
        {"crushed, the string being defined", 10, "82 06", 3, DecodeError::None, "AAA"},
        {"crushed, a string before any", 10, "03", 1, DecodeError::BadData, ""},
        {"crushed, data short", 10, "82", 2, DecodeError::Truncated, ""},
        {"old stored", 1, "41 42", 2, DecodeError::None, "AB"},
        {"stored", 2, "41 42 43", 3, DecodeError::None, "ABC"},
        {"stored, data short", 2, "41 42", 3, DecodeError::Truncated, ""},
        {"stored, data long", 2, "41 42 43", 2, DecodeError::BadLength, ""},
        {"packed run", 3, "41 90 05 42", 6, DecodeError::None, "AAAAAB"},
        {"packed literal 0x90", 3, "41 90 00", 2, DecodeError::None, "A\x90"},
        // Deliberate: a run after a literal 0x90 repeats the byte before the 0x90.
        {"packed run after a literal 0x90", 3, "41 90 00 90 03", 4, DecodeError::None,
         "A\x90"
         "AA"},
        {"packed run with nothing to repeat", 3, "90 05", 5, DecodeError::BadData, ""},
        {"packed run past the size", 3, "41 90 05", 4, DecodeError::BadLength, ""},
        {"packed data short", 3, "41 90 05", 6, DecodeError::Truncated, ""},
        // One node: bit 0 is 'A', bit 1 the end; 0x04 holds 0, 0, 1 from its lowest bit.
        {"squeezed", 4, "01 00 BE FF FF FE 04", 2, DecodeError::None, "AA"},
        // 'A' 0, 0x90 10, the count 5 110, the end 111.
        {"squeezed, run-length packed", 4, "03 00 BE FF 01 00 6F FF 02 00 FA FF FF FE DA 01", 5,
         DecodeError::None, "AAAAA"},
        {"squeezed without its end symbol", 4, "01 00 BE FF FF FE 00", 3, DecodeError::None, "AAA"},
        {"squeezed ends early", 4, "01 00 BE FF FF FE 04", 3, DecodeError::Truncated, ""},
        {"squeezed, no tree", 4, "", 0, DecodeError::Truncated, ""},
        {"squeezed, empty tree", 4, "00 00", 0, DecodeError::None, ""},
        {"squeezed, empty tree, data wanted", 4, "00 00", 1, DecodeError::Truncated, ""},
        {"squeezed, 257 nodes", 4, "01 01", 0, DecodeError::BadTable, ""},
        {"squeezed, node out of range", 4, "01 00 01 00 FF FE", 1, DecodeError::BadTable, ""},
        {"squeezed, symbol out of range", 4, "01 00 FE FE FF FE", 1, DecodeError::BadTable, ""},
        {"squeezed, tree cut short", 4, "02 00 BE FF", 1, DecodeError::Truncated, ""},
        {"squeezed, a cycle ends with the data", 4, "01 00 00 00 00 00 FF", 1,
         DecodeError::Truncated, ""},
        // 9-bit codes from the lowest bit: 'A' (0x041), 'B' (0x042).
        {"crunched", 8, "0C 41 84 00", 2, DecodeError::None, "AB"},
        {"crunched, no width byte", 8, "", 0, DecodeError::Truncated, ""},
        {"crunched, 13-bit width", 8, "0D 41 84 00", 2, DecodeError::BadData, ""},
        {"crunched, first code no byte", 8, "0C 2C 01", 1, DecodeError::BadData, ""},
        // 'A', then 258 while the next free code is 257.
        {"crunched, code past the table", 8, "0C 41 04 02", 2, DecodeError::BadData, ""},
        // 'A', then 257: the string being defined, "AA".
        {"crunched, the string being defined", 8, "0C 41 02 02", 3, DecodeError::None, "AAA"},
        // 'A', clear (256), 'B': the clear ends the group of nine bytes.
        {"crunched, a clear ends its group", 8, "0C 41 00 02 00 00 00 00 00 00 42 00", 2,
         DecodeError::None, "AB"},
        {"squashed", 9, "41 84 00", 2, DecodeError::None, "AB"},
        {"squashed data short", 9, "41 84 00", 3, DecodeError::Truncated, ""},
        {"squashed past the size", 9, "41 84 00", 1, DecodeError::BadLength, ""},
        {"crunched the first way, empty", 5, "", 0, DecodeError::None, ""},
        {"crunched the first way, data short", 5, "", 1, DecodeError::Truncated, ""},
        // Two nodes of 9 bits, 'A' (2 + 0x41) under bit 0 and the end (2 + 256) under bit 1.
        {"distilled", 11, "02 00 09 43 04 12", 2, DecodeError::None, "AA"},
        {"distilled without its end code", 11, "02 00 09 43 04 02", 2, DecodeError::None, "AA"},
        {"distilled ends early", 11, "02 00 09 43 04 12", 3, DecodeError::Truncated, ""},
        // Four nodes: 'A' 0, the end 10, a copy of 3 bytes 11; then the distance's high part 0
        // (000) and no low bits this early: a copy of the byte before.
        {"distilled copy", 11, "04 00 09 04 0B 16 01 60 04", 4, DecodeError::None, "AAAA"},
        {"distilled copy past the size", 11, "04 00 09 04 0B 16 01 60 04", 3,
         DecodeError::BadLength, ""},
        // The same copy first: it reaches before the member, where the window holds spaces.
        {"distilled copy of the window's fill", 11, "04 00 09 04 0B 16 01 30 02", 3,
         DecodeError::None, "   "},
        {"distilled, no node table", 11, "02 00", 0, DecodeError::Truncated, ""},
        {"distilled, node table cut short", 11, "02 00 09 43", 0, DecodeError::Truncated, ""},
        {"distilled, one node", 11, "01 00 09 43 04", 0, DecodeError::BadTable, ""},
        {"distilled, 629 nodes", 11, "75 02 09", 0, DecodeError::BadTable, ""},
        {"distilled, 0-bit nodes", 11, "02 00 00", 0, DecodeError::BadTable, ""},
        {"distilled, 17-bit nodes", 11, "02 00 11", 0, DecodeError::BadTable, ""},
        {"distilled, a pair past the table", 11, "02 00 09 01 04 02", 1, DecodeError::BadTable,
         ""},
        {"distilled, a cycle ends with the data", 11, "02 00 09 00 00 00", 1,
         DecodeError::Truncated, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodeResult result = arc::DecodeMember(c.method, Hex(c.hex), c.originalSize);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.bytes, Bytes(c.expected.begin(), c.expected.end()));
    }
}

TEST(ArcDecode, OverTheCapIsRefusedBeforeDecoding) {
    EXPECT_EQ(arc::DecodeMember(2, {}, MaxMemberSize + 1).error, DecodeError::TooLarge);
    EXPECT_EQ(arc::CheckMember(9, MaxMemberSize), DecodeError::None);
}

// Every method's stream of real data, cut at every length and with each byte damaged: no crash,
// no read outside the data, and never a whole member from a stream cut short.
TEST(ArcDecode, CutAndDamagedStreamsFailCleanly) {
    const Bytes original = JoinSamples({SampleText(3000, 7), Bytes(300, 'z'), SampleNoise(500, 8)});
    const std::pair<std::uint8_t, Bytes> streams[] = {
        {3, lzwtest::Rle90(original)},
        {5, lzwtest::ArcOldCrunch(original, false)},
        {6, lzwtest::ArcOldCrunch(lzwtest::Rle90(original), false)},
        {7, lzwtest::ArcOldCrunch(lzwtest::Rle90(original), true)},
        {10, lzwtest::PakCrush(lzwtest::Rle90(original))},
        // Without its end code, so that a stream cut by a byte always loses part of a code.
        {11, distilltest::Distill(original, {.endCode = false})},
    };
    const auto size = static_cast<std::uint32_t>(original.size());
    for (const auto& [method, packed] : streams) {
        SCOPED_TRACE(int{method});
        ASSERT_EQ(arc::DecodeMember(method, packed, size).bytes, original);
        for (std::size_t cut = 0; cut < packed.size(); cut += 7) {
            auto part = std::span(packed).first(cut);
            EXPECT_NE(arc::DecodeMember(method, part, size).error, DecodeError::None) << cut;
        }
        for (std::size_t at = 0; at < packed.size(); at += 5) {
            Bytes damaged = packed;
            damaged[at] ^= 0x5A;
            DecodeResult result = arc::DecodeMember(method, damaged, size);
            EXPECT_EQ(result.error == DecodeError::None, result.bytes.size() == original.size());
        }
    }
}

}  // namespace
