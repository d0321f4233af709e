// The decoders on hand-made streams, written as bit strings most significant bit first, so that
// every field of a stream can be read off the test. Each error path gives its own exact error.
#include "platform/archive/arj/arj_decode.h"

#include <gtest/gtest.h>
#include <string>

#include "platform/archive/archive_engine.h"
#include "platform/archive/decode_error_print.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// "0100 0001" -> {0x41}; blanks are for reading only, the last byte is padded with zeros.
Bytes Bits(std::string_view text) {
    Bytes out;
    int count = 0;
    for (char c : text) {
        if (c == ' ') continue;
        if (count % 8 == 0) out.push_back(0);
        if (c == '1') out.back() |= static_cast<std::uint8_t>(0x80 >> (count % 8));
        ++count;
    }
    return out;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

struct Case {
    const char* what;
    std::uint8_t method;
    std::string bits;
    std::uint32_t originalSize;
    DecodeError error;
    std::string expected;  // the decoded text when error is None
};

// Block header pieces for methods 1-3: a block of n codes, then the three tables. A table that
// starts with a zero count has one symbol, coded in zero bits.
const std::string OneCode = "0000000000000001 ";
const std::string LengthsSingle0 = "00000 00000 ";
const std::string CharA = "000000000 001000001 ";       // the literal 'A' only
const std::string CharMatch3 = "000000000 100000000 ";  // symbol 256: a match of 3
const std::string CharMatch8 = "000000000 100000101 ";  // symbol 261: a match of 8
const std::string PositionSingle0 = "00000 00000 ";     // distance 1 only

TEST(ArjDecode, HandMadeStreams) {
    const Case cases[] = {
        {"stored", 0, "0100 0001 0100 0010", 2, DecodeError::None, "AB"},
        {"stored, data short", 0, "0100 0001", 2, DecodeError::Truncated, ""},
        {"empty member needs no data", 1, "", 0, DecodeError::None, ""},
        {"lzh one literal", 1, OneCode + LengthsSingle0 + CharA + PositionSingle0, 1,
         DecodeError::None, "A"},
        {"lzh literal then a match over it", 3,
         OneCode + LengthsSingle0 + CharA + PositionSingle0 + OneCode + LengthsSingle0 +
             CharMatch3 + PositionSingle0,
         4, DecodeError::None, "AAAA"},
        {"lzh stream ends before the size", 1, OneCode + LengthsSingle0 + CharA + PositionSingle0,
         2, DecodeError::Truncated, ""},
        {"lzh block of no codes", 2, "0000000000000000", 1, DecodeError::BadBlock, ""},
        {"lzh code-length count over 19", 1, OneCode + "11111", 1, DecodeError::BadTable, ""},
        {"lzh single char symbol out of range", 1, OneCode + LengthsSingle0 + "000000000 111111111",
         1, DecodeError::BadTable, ""},
        {"lzh single code-length symbol out of range", 1, OneCode + "00000 11111", 1,
         DecodeError::BadTable, ""},
        {"lzh oversubscribed code lengths", 1, OneCode + "00011 001 001 001 00", 1,
         DecodeError::BadTable, ""},
        {"lzh incomplete code lengths", 1, OneCode + "00010 001 010", 1, DecodeError::BadTable, ""},
        {"lzh code length over 16", 1, OneCode + "00001 111 1111111111", 1, DecodeError::BadTable,
         ""},
        {"lzh match before the start", 1, OneCode + LengthsSingle0 + CharMatch3 + PositionSingle0,
         3, DecodeError::BadDistance, ""},
        {"lzh match past the size", 1,
         OneCode + LengthsSingle0 + CharA + PositionSingle0 + OneCode + LengthsSingle0 +
             CharMatch8 + PositionSingle0,
         4, DecodeError::BadLength, ""},
        // Method 4: '0' + 8 bits is a literal; '10' + 1 bit is a match of 3 + that bit, then a
        // distance of '0' + 9 bits.
        {"fast literals", 4, "0 01000001 0 01000010", 2, DecodeError::None, "AB"},
        {"fast match", 4, "0 01000001 0 01000010 10 1 0 000000001", 6, DecodeError::None, "ABABAB"},
        {"fast longest length code", 4, "0 01000001 1111111 1111111 0 000000000", 257,
         DecodeError::None, std::string(257, 'A')},
        {"fast match before the start", 4, "10 0 0 000000000", 3, DecodeError::BadDistance, ""},
        {"fast match past the size", 4, "0 01000001 10 1 0 000000000", 3, DecodeError::BadLength,
         ""},
        {"fast stream ends before the size", 4, "0 01000001", 2, DecodeError::Truncated, ""},
        {"method above 4", 5, "", 0, DecodeError::UnsupportedMethod, ""},
        {"over the size cap", 0, "", MaxMemberSize + 1, DecodeError::TooLarge, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodeResult decoded = arj::DecodeMember(c.method, Bits(c.bits), c.originalSize);
        EXPECT_EQ(decoded.error, c.error);
        EXPECT_EQ(decoded.bytes, Text(c.expected));
    }
}

// A distance code with one extra one bit has 10 plain bits and reaches 2^10 - 2^9 + b + 1 back.
TEST(ArjDecode, FastLongDistance) {
    auto stream = [](int literals) {
        std::string bits;
        Bytes bytes;
        for (int i = 0; i < literals; ++i) {
            auto b = static_cast<std::uint8_t>(i * 7);
            bytes.push_back(b);
            bits += "0 ";
            for (int k = 7; k >= 0; --k) bits += (b >> k & 1) ? '1' : '0';
        }
        bits += " 10 0  10 0000000000";  // a match of 3, 513 back
        return std::pair{Bits(bits), bytes};
    };
    auto [packed, literals] = stream(513);
    Bytes expected = literals;
    expected.insert(expected.end(), {literals[0], literals[1], literals[2]});
    DecodeResult decoded = arj::DecodeMember(4, packed, 516);
    EXPECT_EQ(decoded.error, DecodeError::None);
    EXPECT_EQ(decoded.bytes, expected);
    EXPECT_EQ(arj::DecodeMember(4, stream(512).first, 515).error, DecodeError::BadDistance);
}

}  // namespace
