// The engine's own ZIP decoders on hand-made streams: the exact failure of each malformed
// stream, and the corner cases of each format that the fixture archives may not reach.
#include "platform/archive/zip/zip_decoders.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

#include "platform/archive/archive_engine.h"
#include "platform/archive/decode_error_print.h"
#include "zip_bit_writer.h"

using zipfmt::DecodeZipLzma;
using zipfmt::Explode;
using zipfmt::ExplodeOptions;
using zipfmt::Inflate64;
using zipfmt::Unreduce;
using zipfmt::Unshrink;
using ziptest::BitWriter;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct Case {
    const char* what;
    Bytes input;
    std::size_t size;
    DecodeError error;
    Bytes output;  // checked when error is None
};

template <typename Decode>
void Check(const std::vector<Case>& cases, Decode decode) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodeResult result = decode(c.input, c.size);
        EXPECT_EQ(result.error, c.error);
        if (c.error == DecodeError::None) {
            EXPECT_EQ(result.bytes, c.output);
        } else {
            EXPECT_TRUE(result.bytes.empty());
        }
    }
}

// --- Shrink -------------------------------------------------------------------------------

Bytes Codes9(std::initializer_list<std::uint32_t> codes) {
    BitWriter w;
    for (std::uint32_t c : codes) w.Put(c, 9);
    return w.Finish();
}

TEST(Unshrink, Streams) {
    // Widening five times passes the 13-bit limit.
    BitWriter wide;
    for (unsigned width = 9; width <= 13; ++width) wide.Put(256, width).Put(1, width);
    const Bytes widened = BitWriter().Put(256, 9).Put(1, 9).Put('A', 10).Finish();
    Check(
        {
            {"one literal", Codes9({'A'}), 1, DecodeError::None, Text("A")},
            {"code defined by its own use", Codes9({'A', 257}), 3, DecodeError::None, Text("AAA")},
            {"wider codes after 256 1", widened, 1, DecodeError::None, Text("A")},
            // 257 = AB and 258 = BA are leaves; the clear frees both, so 257 is next redefined
            // as AB + C.
            {"partial clear frees leaves", Codes9({'A', 'B', 257, 256, 2, 'C', 257}), 8,
             DecodeError::None, Text("ABABCABC")},
            // 259 = AB + B keeps its prefix 257 alive through the clear.
            {"partial clear keeps prefixes", Codes9({'A', 'B', 257, 258, 256, 2, 257}), 8,
             DecodeError::None, Text("ABABBAAB")},
            {"undefined code", Codes9({'A', 300}), 4, DecodeError::BadData, {}},
            {"undefined first code", Codes9({257}), 2, DecodeError::BadData, {}},
            {"unknown control", Codes9({'A', 256, 3}), 2, DecodeError::BadData, {}},
            {"wider than 13 bits", wide.Finish(), 1, DecodeError::BadData, {}},
            {"ends early", Codes9({'A'}), 2, DecodeError::Truncated, {}},
            {"empty input", {}, 1, DecodeError::Truncated, {}},
            {"empty member", {}, 0, DecodeError::None, {}},
            {"over the cap", Codes9({'A'}), MaxMemberSize + 1, DecodeError::TooLarge, {}},
        },
        [](const Bytes& in, std::size_t size) { return Unshrink(in, size); });
}

// Random Shrink streams of codes the table defines at each step, with widenings and partial
// clears among them (one step in clearOdds), and what they decode to by the plainest model of the
// table, in which a clear looks at every slot and a new code takes the lowest free one.
struct ShrinkStream {
    Bytes packed;
    Bytes output;
};

ShrinkStream RandomShrink(unsigned seed, std::size_t steps, std::uint32_t clearOdds) {
    struct Slot {
        Bytes string;
        std::uint32_t prefix = 0;
        bool live = false;
    };
    constexpr std::uint32_t Slots = 8192;
    std::vector<Slot> table(Slots);
    std::mt19937 random(seed);
    const auto below = [&random](std::size_t n) {
        return static_cast<std::uint32_t>(random() % n);
    };
    BitWriter w;
    ShrinkStream stream;
    unsigned width = 9;
    bool havePrevious = false;
    std::uint32_t previous = 0;
    Bytes previousString;
    const auto lowestFree = [&table] {
        std::uint32_t c = 257;
        while (c < Slots && table[c].live) ++c;
        return c;
    };
    for (std::size_t step = 0; step < steps; ++step) {
        if (havePrevious && below(clearOdds) == 0) {
            w.Put(256, width).Put(2, width);
            std::vector<bool> named(Slots);
            for (std::uint32_t c = 257; c < Slots; ++c)
                if (table[c].live) named[table[c].prefix] = true;
            for (std::uint32_t c = 257; c < Slots; ++c)
                if (!named[c]) table[c].live = false;
            continue;
        }
        std::vector<std::uint32_t> live;
        for (std::uint32_t c = 257; c < Slots; ++c)
            if (table[c].live && table[c].string.size() < 64) live.push_back(c);
        const std::uint32_t next = lowestFree();
        std::uint32_t code = below(256);
        const std::uint32_t pick = below(3);
        if (pick == 1 && !live.empty()) code = live[below(live.size())];
        if (pick == 2 && havePrevious && next < Slots && previousString.size() < 64) code = next;
        for (; code >= (1u << width); ++width) w.Put(256, width).Put(1, width);
        w.Put(code, width);
        Bytes string = code < 256     ? Bytes{static_cast<std::uint8_t>(code)}
                       : code == next ? previousString
                                      : table[code].string;
        if (code == next) string.push_back(previousString.front());
        stream.output.insert(stream.output.end(), string.begin(), string.end());
        if (havePrevious && next < Slots) {
            Bytes defined = previousString;
            defined.push_back(string.front());
            table[next] = Slot{defined, previous, true};
        }
        havePrevious = true;
        previous = code;
        previousString = string;
    }
    stream.packed = w.Finish();
    return stream;
}

TEST(Unshrink, RandomStreamsWithPartialClears) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        // Some streams clear often, the others seldom enough to fill the table's upper slots.
        const ShrinkStream stream = RandomShrink(seed, 6000, seed % 2 == 0 ? 6 : 3000);
        const DecodeResult result = Unshrink(stream.packed, stream.output.size());
        ASSERT_EQ(result.error, DecodeError::None);
        ASSERT_EQ(result.bytes, stream.output);
    }
}

// --- Reduce -------------------------------------------------------------------------------

// Follower sets all empty except byte 0's, then the intermediate bytes as 8-bit literals.
Bytes Reduced(const Bytes& intermediate, const Bytes& zeroFollowers = {}) {
    BitWriter w;
    for (int set = 255; set > 0; --set) w.Put(0, 6);
    w.Put(static_cast<std::uint32_t>(zeroFollowers.size()), 6).PutBytes(zeroFollowers);
    for (std::uint8_t b : intermediate) {
        if (!zeroFollowers.empty()) w.Put(1, 1);  // only the first byte follows a 0
        w.Put(b, 8);
        break;
    }
    for (std::size_t i = 1; i < intermediate.size(); ++i) w.Put(intermediate[i], 8);
    return w.Finish();
}

TEST(Unreduce, Streams) {
    auto factor = [](int f) {
        return [f](const Bytes& in, std::size_t size) { return Unreduce(in, size, f); };
    };
    Check(
        {
            {"literals", Reduced(Text("AB")), 2, DecodeError::None, Text("AB")},
            {"escaped 0x90", Reduced({0x90, 0x00}), 1, DecodeError::None, {0x90}},
            {"copy of 4 at distance 1", Reduced({'A', 0x90, 0x01, 0x00}), 5, DecodeError::None,
             Text("AAAAA")},
            {"long copy adds the extra byte", Reduced({'A', 0x90, 0x7F, 0x10, 0x00}), 147,
             DecodeError::None, Bytes(147, 'A')},
            {"copy before the start gives zeros", Reduced({0x90, 0x01, 0x05}), 4, DecodeError::None,
             Bytes(4, 0)},
            {"copy clipped at the stated size", Reduced({'A', 0x90, 0x01, 0x00}), 3,
             DecodeError::None, Text("AAA")},
            {"empty input", {}, 1, DecodeError::Truncated, {}},
            {"ends in the data", Reduced(Text("A")), 2, DecodeError::Truncated, {}},
            {"follower set over 32", BitWriter().Put(33, 6).Finish(), 1, DecodeError::BadData, {}},
        },
        factor(1));

    // Byte 0's set {X, Y, Z}: a 0 bit then a 2-bit index picks a follower.
    BitWriter pick;
    for (int set = 255; set > 0; --set) pick.Put(0, 6);
    pick.Put(3, 6).PutBytes(Text("XYZ"));
    const Bytes picked = BitWriter(pick).Put(0, 1).Put(2, 2).Finish();
    const Bytes outOfSet = BitWriter(pick).Put(0, 1).Put(3, 2).Finish();
    Check(
        {
            {"follower index", picked, 1, DecodeError::None, Text("Z")},
            {"index past the set", outOfSet, 1, DecodeError::BadData, {}},
        },
        factor(1));

    // Factor 2: V = 0x41 holds length 1 and distance high bits 1, so the copy reaches 262 back.
    Check({{"distance high bits", Reduced({0x90, 0x41, 0x05}), 4, DecodeError::None, Bytes(4, 0)}},
          factor(2));
    // Factor 4: length mask 0x0F.
    Check({{"factor 4 long copy", Reduced({'A', 0x90, 0x0F, 0x01, 0x00}), 20, DecodeError::None,
            Bytes(20, 'A')}},
          factor(4));

    EXPECT_EQ(Unreduce(Reduced(Text("A")), 1, 0).error, DecodeError::BadData);
    EXPECT_EQ(Unreduce(Reduced(Text("A")), 1, 5).error, DecodeError::BadData);
    EXPECT_EQ(Unreduce({}, MaxMemberSize + 1, 1).error, DecodeError::TooLarge);
}

// --- Implode ------------------------------------------------------------------------------

// A tree of 64 six-bit codes: value v gets code 63 - v, longest codes being handed out first.
void FlatTree(BitWriter& w) { w.Put(3, 8).Put(0xF5, 8).Put(0xF5, 8).Put(0xF5, 8).Put(0xF5, 8); }
void FlatSymbol(BitWriter& w, unsigned value) { w.PutCode(63 - value, 6); }

TEST(Explode, Streams) {
    const auto twoTrees = [](const Bytes& in, std::size_t size) {
        return Explode(in, size, ExplodeOptions{false, false});
    };
    BitWriter trees;
    FlatTree(trees);
    FlatTree(trees);

    BitWriter copy(trees);  // literal A, then a copy of 2 at distance 1
    copy.Put(1, 1).Put('A', 8).Put(0, 1).Put(0, 6);
    FlatSymbol(copy, 0);
    FlatSymbol(copy, 0);

    BitWriter longCopy(trees);  // length symbol 63 takes 8 more bits: 63 + 10 + 2
    longCopy.Put(1, 1).Put('A', 8).Put(0, 1).Put(0, 6);
    FlatSymbol(longCopy, 0);
    FlatSymbol(longCopy, 63);
    longCopy.Put(10, 8);

    BitWriter farCopy(trees);  // distance (1 << 6 | 5) + 1 = 70 reaches before the start
    farCopy.Put(1, 1).Put('A', 8).Put(0, 1).Put(5, 6);
    FlatSymbol(farCopy, 1);
    FlatSymbol(farCopy, 1);
    Bytes farExpected = {'A', 0, 0, 0};

    Check(
        {
            {"literal and copy", copy.Finish(), 3, DecodeError::None, Text("AAA")},
            {"long copy", longCopy.Finish(), 76, DecodeError::None, Bytes(76, 'A')},
            {"copy before the start gives zeros", farCopy.Finish(), 4, DecodeError::None,
             farExpected},
            {"empty input", {}, 1, DecodeError::Truncated, {}},
            {"tree ends early", {0x03, 0xF5}, 1, DecodeError::Truncated, {}},
            {"tree covers one value of 64", {0x00, 0x05}, 1, DecodeError::BadData, {}},
            {"tree covers too many values",
             {0x04, 0xF5, 0xF5, 0xF5, 0xF5, 0x05},
             1,
             DecodeError::BadData,
             {}},
            {"64 one-bit codes overflow",
             {0x03, 0xF0, 0xF0, 0xF0, 0xF0},
             1,
             DecodeError::BadData,
             {}},
            {"data ends early",
             BitWriter(trees).Put(1, 1).Put('A', 8).Finish(),
             2,
             DecodeError::Truncated,
             {}},
            {"over the cap", {}, MaxMemberSize + 1, DecodeError::TooLarge, {}},
        },
        twoTrees);

    // With the literal tree (a flat 8-bit tree here) the minimum match is 3, and the 8K window
    // takes 7 low distance bits.
    BitWriter three;
    three.Put(15, 8);
    for (int g = 0; g < 16; ++g) three.Put(0xF7, 8);  // 256 codes of length 8
    FlatTree(three);
    FlatTree(three);
    three.Put(1, 1).PutCode(255 - 'A', 8).Put(0, 1).Put(0, 7);
    FlatSymbol(three, 0);
    FlatSymbol(three, 0);
    const DecodeResult result = Explode(three.Finish(), 4, ExplodeOptions{true, true});
    EXPECT_EQ(result.error, DecodeError::None);
    EXPECT_EQ(result.bytes, Text("AAAA"));
}

// --- Deflate64 ----------------------------------------------------------------------------

// Fixed-code symbols (RFC 1951, 3.2.6).
void FixedLiteral(BitWriter& w, unsigned symbol) {
    if (symbol < 144)
        w.PutCode(0x30 + symbol, 8);
    else if (symbol < 256)
        w.PutCode(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.PutCode(symbol - 256, 7);
    else
        w.PutCode(0xC0 + symbol - 280, 8);
}

Bytes Pattern(std::size_t n) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7) % 251);
    return bytes;
}

// A stored block holding `data`, then a fixed block copying 3 bytes from `distance` back.
Bytes StoredThenCopy(const Bytes& data, unsigned distanceCode, unsigned extraBits, unsigned extra) {
    BitWriter w;
    w.Put(0, 1).Put(0, 2).Align().Put(static_cast<std::uint32_t>(data.size()), 16);
    w.Put(static_cast<std::uint32_t>(data.size()) ^ 0xFFFF, 16).PutBytes(data);
    w.Put(1, 1).Put(1, 2);
    FixedLiteral(w, 257);
    w.PutCode(distanceCode, 5).Put(extra, extraBits);
    FixedLiteral(w, 256);
    return w.Finish();
}

TEST(Inflate64, Deflate64Codes) {
    // Length code 285: base 3 plus 16 extra bits (Deflate would read it as 258).
    BitWriter w;
    w.Put(1, 1).Put(1, 2);
    FixedLiteral(w, 'a');
    FixedLiteral(w, 285);
    w.Put(1000, 16).PutCode(0, 5);
    FixedLiteral(w, 256);
    DecodeResult result = Inflate64(w.Finish(), 1004);
    EXPECT_EQ(result.error, DecodeError::None);
    EXPECT_EQ(result.bytes, Bytes(1004, 'a'));

    // Distance codes 30 and 31 reach 32769 and 49153 + extra back.
    const Bytes data = Pattern(50000);
    struct Far {
        unsigned code, extra;
        std::size_t distance;
    };
    for (Far far : {Far{30, 0, 32769}, Far{31, 5, 49158}}) {
        SCOPED_TRACE(far.code);
        result = Inflate64(StoredThenCopy(data, far.code, 14, far.extra), data.size() + 3);
        ASSERT_EQ(result.error, DecodeError::None);
        Bytes expected = data;
        for (int k = 0; k < 3; ++k) expected.push_back(expected[expected.size() - far.distance]);
        EXPECT_EQ(result.bytes, expected);
    }
}

TEST(Inflate64, Malformed) {
    BitWriter tooFar;  // a copy from 2 back after one byte
    tooFar.Put(1, 1).Put(1, 2);
    FixedLiteral(tooFar, 'a');
    FixedLiteral(tooFar, 257);
    tooFar.PutCode(1, 5);
    FixedLiteral(tooFar, 256);
    BitWriter badLength;  // literal/length symbol 286 exists in the fixed code but means nothing
    badLength.Put(1, 1).Put(1, 2);
    FixedLiteral(badLength, 286);
    BitWriter noEnd;
    noEnd.Put(1, 1).Put(1, 2);
    FixedLiteral(noEnd, 'a');
    const Bytes hi = {0x01, 0x02, 0x00, 0xFD, 0xFF, 'h', 'i'};
    Check(
        {
            {"stored block", hi, 2, DecodeError::None, Text("hi")},
            {"empty stored block", {0x01, 0x00, 0x00, 0xFF, 0xFF}, 0, DecodeError::None, {}},
            {"block type 3", {0x07}, 1, DecodeError::BadData, {}},
            {"stored length check fails",
             {0x01, 0x02, 0x00, 0x00, 0x00, 'h', 'i'},
             2,
             DecodeError::BadData,
             {}},
            {"stored data cut", {0x01, 0x02, 0x00, 0xFD, 0xFF, 'h'}, 2, DecodeError::Truncated, {}},
            {"more data than stated", hi, 1, DecodeError::BadData, {}},
            {"less data than stated", hi, 3, DecodeError::BadData, {}},
            {"distance before the start", tooFar.Finish(), 4, DecodeError::BadData, {}},
            {"length symbol 286", badLength.Finish(), 4, DecodeError::BadData, {}},
            {"no end of block", noEnd.Finish(), 1, DecodeError::Truncated, {}},
            {"empty input", {}, 0, DecodeError::Truncated, {}},
            // Dynamic block announcing 287 literal/length codes.
            {"too many literal codes",
             BitWriter().Put(1, 1).Put(2, 2).Put(30, 5).Put(0, 9).Finish(),
             1,
             DecodeError::BadData,
             {}},
            {"over the cap", hi, MaxMemberSize + 1, DecodeError::TooLarge, {}},
        },
        [](const Bytes& in, std::size_t size) { return Inflate64(in, size); });
}

// --- LZMA ---------------------------------------------------------------------------------

// "hello hello hello\r\n" as raw LZMA1 with an end marker (lc 3, lp 0, pb 2, 4K dictionary),
// behind the ZIP LZMA header (version 9.20, 5 bytes of properties).
const Bytes LzmaHeader = {0x09, 0x14, 0x05, 0x00, 0x5d, 0x00, 0x10, 0x00, 0x00};
const Bytes LzmaData = {0x00, 0x34, 0x19, 0x49, 0xee, 0x8d, 0xe9, 0x4f, 0x7e, 0x24,
                        0x88, 0x1d, 0x81, 0xbf, 0xff, 0xff, 0xdd, 0x24, 0x00, 0x00};

Bytes Lzma(Bytes header, const Bytes& data) {
    header.insert(header.end(), data.begin(), data.end());
    return header;
}

TEST(DecodeZipLzma, Streams) {
    const std::string hello = "hello hello hello\r\n";
    Bytes badProperties = LzmaHeader;
    badProperties[4] = 225;  // lc/lp/pb past 4 * 5 * 9
    Bytes propertiesSize4 = LzmaHeader;
    propertiesSize4[2] = 4;
    Check(
        {
            {"with end marker", Lzma(LzmaHeader, LzmaData), hello.size(), DecodeError::None,
             Text(hello)},
            {"stated size short of the end marker",
             Lzma(LzmaHeader, LzmaData),
             hello.size() - 1,
             DecodeError::BadData,
             {}},
            {"data cut",
             Lzma(LzmaHeader, Bytes(LzmaData.begin(), LzmaData.begin() + 10)),
             hello.size(),
             DecodeError::Truncated,
             {}},
            {"header cut", {0x09, 0x14, 0x05}, 1, DecodeError::Truncated, {}},
            {"properties cut", {0x09, 0x14, 0x05, 0x00, 0x5d}, 1, DecodeError::Truncated, {}},
            {"properties size 4", Lzma(propertiesSize4, LzmaData), 1, DecodeError::BadData, {}},
            {"bad properties", Lzma(badProperties, LzmaData), 1, DecodeError::BadData, {}},
            {"over the cap",
             Lzma(LzmaHeader, LzmaData),
             MaxMemberSize + 1,
             DecodeError::TooLarge,
             {}},
        },
        [](const Bytes& in, std::size_t size) { return DecodeZipLzma(in, size); });
}

}  // namespace
