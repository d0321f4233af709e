// The PPMd variant H model against the reference tool: 7zz packs each input with PPMd (the
// same model under 7z's range coder, seven_zip_range_coder.h); the packed stream cut out of the
// archive must decode here to the input, and the model's own encoder must make the very same
// stream, for every order and memory size, through restarts when the memory runs out.
#include "platform/archive/ppmd/ppmd_model.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/archive/ppmd/seven_zip_packed_stream.h"
#include "platform/archive/ppmd/seven_zip_range_coder.h"
#include "support/host_files.h"
#include "support/sample_data.h"

namespace {

using ppmd_test::CutStream;
using ppmd_test::PackedStream;
using ppmd_test::SevenZipRangeDecoder;
using ppmd_test::SevenZipRangeEncoder;

// size bytes decoded from packed, or fewer when the model reports damage first.
std::vector<std::uint8_t> DecodeStream(ppmd::Model& model, const std::vector<std::uint8_t>& packed,
                                       std::size_t size) {
    SevenZipRangeDecoder decoder(packed);
    std::vector<std::uint8_t> bytes;
    if (!decoder.Started()) return bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        const int symbol = model.Decode(decoder);
        if (symbol < 0) break;
        bytes.push_back(static_cast<std::uint8_t>(symbol));
    }
    return bytes;
}

std::vector<std::uint8_t> EncodeStream(unsigned order, std::size_t memory,
                                       const std::vector<std::uint8_t>& input,
                                       bool endMark = false) {
    ppmd::Model model;
    EXPECT_TRUE(model.Start(order, memory));
    SevenZipRangeEncoder encoder;
    for (const std::uint8_t byte : input) model.Encode(encoder, byte);
    if (endMark) model.Encode(encoder, -1);
    return encoder.Finish();
}

// The inputs, each the same on every run.
SampleBytes Text() {
    SampleBytes readme = ReadFileBytes(std::string(TAVORIN_SOURCE_DIR) + "/README.md");
    return JoinSamples({readme, SampleText(200'000, 17)});
}
SampleBytes Binary() {
    SampleBytes program = ReadFileBytes("/proc/self/exe");
    program.resize(std::min<std::size_t>(program.size(), 1 << 20));
    return program;
}
SampleBytes Noise() { return SampleNoise(300'000, 5); }
// Long runs of one byte, of lengths from 1 to some thousands, with short changes between.
SampleBytes Runs() {
    Lcg lcg(9);
    SampleBytes bytes;
    while (bytes.size() < 1'000'000) {
        const auto byte = static_cast<std::uint8_t>(lcg.Next() % 7 == 0 ? lcg.Next() : 'A');
        bytes.insert(bytes.end(), 1 + lcg.Next() % 4000, byte);
        bytes.push_back(static_cast<std::uint8_t>(lcg.Next()));
    }
    return bytes;
}
// Code page 437 art as BBS screens hold it: shades and boxes in ANSI colours.
SampleBytes Art() {
    static constexpr std::string_view cells[] = {
        "\xB0", "\xB1",         "\xB2",    "\xDB",         "\xDC",
        "\xDF", "\xC9\xCD\xBB", "\xBA",    "\xC8\xCD\xBC", " ",
        "  ",   "\x1B[1;34m",   "\x1B[0m", "\x1B[33;44m",  "\xFE"};
    Lcg lcg(3);
    SampleBytes bytes;
    while (bytes.size() < 200'000) {
        for (int column = 0; column < 40; ++column) {
            const std::string_view cell = cells[lcg.Next() % std::size(cells)];
            bytes.insert(bytes.end(), cell.begin(), cell.end());
        }
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return bytes;
}
// A few MB of text, code and noise: with 1 MiB the model fills its memory several times.
SampleBytes FewMegabytes() {
    return JoinSamples({Text(), Binary(), SampleText(1'500'000, 8), Noise(), Text()});
}

struct Case {
    const char* name;
    SampleBytes (*input)();
    unsigned order;
    const char* memory;
    bool restarts;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name << " o=" << c.order << " mem=" << c.memory;
}

class SevenZipPpmd : public ::testing::TestWithParam<Case> {};

TEST_P(SevenZipPpmd, DecodesWhatTheReferenceToolPackedAndEncodesTheSameStream) {
    if (!HaveTool("7zz"))
        GTEST_SKIP() << "7zz (Debian's 7zip) is not installed: no reference streams";
    const Case& c = GetParam();
    const SampleBytes input = c.input();
    ScratchDir dir;
    WriteFileBytes(dir / "IN.BIN", input);
    const std::string method =
        std::string("-m0=PPMd:mem=") + c.memory + ":o=" + std::to_string(c.order);
    ASSERT_EQ(RunTool({"7zz", "a", "-t7z", method, "-mhc=off", "-mx=9", "-mf=off", "-bd", "OUT.7Z",
                       "IN.BIN"},
                      dir.Path()),
              0);
    const std::optional<PackedStream> stream = CutStream(ReadFileBytes(dir / "OUT.7Z"));
    ASSERT_TRUE(stream);
    ASSERT_EQ(stream->order, c.order);

    ppmd::Model model;
    ASSERT_TRUE(model.Start(stream->order, stream->memory));
    const std::vector<std::uint8_t> decoded = DecodeStream(model, stream->bytes, input.size());
    ASSERT_EQ(decoded.size(), input.size())
        << "damage reported after " << decoded.size() << " bytes";
    const auto differ = std::mismatch(decoded.begin(), decoded.end(), input.begin());
    ASSERT_TRUE(differ.first == decoded.end())
        << "first wrong byte at " << (differ.first - decoded.begin());
    if (c.restarts) {
        EXPECT_GE(model.Restarts(), 2u) << "memory " << stream->memory;
    } else {
        EXPECT_EQ(model.Restarts(), 0u);
    }

    EXPECT_TRUE(EncodeStream(stream->order, stream->memory, input) == stream->bytes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Inputs, SevenZipPpmd, ::testing::Values(
    Case{"text", Text, 2, "16m", false},
    Case{"text", Text, 4, "1m", false},
    Case{"text", Text, 6, "256m", false},
    Case{"text", Text, 16, "16m", false},
    Case{"text", Text, 32, "1m", true},
    Case{"binary", Binary, 6, "16m", false},
    Case{"binary", Binary, 16, "1m", true},
    Case{"noise", Noise, 4, "16m", false},
    Case{"noise", Noise, 32, "1m", true},
    Case{"runs", Runs, 2, "1m", false},
    Case{"runs", Runs, 32, "16m", false},
    Case{"art", Art, 6, "16m", false},
    Case{"art", Art, 16, "1m", true},
    Case{"few MB", FewMegabytes, 6, "1m", true},
    Case{"few MB", FewMegabytes, 32, "1m", true},
    Case{"few MB", FewMegabytes, 16, "256m", false}));
// clang-format on

// A stream cut short or with a byte changed never gives back the input, and never takes the
// model outside its memory (the sanitizer builds run this too).
TEST(PpmdModel, DamagedStreamsNeverDecodeToTheInput) {
    const SampleBytes input = JoinSamples({SampleText(60'000, 4), SampleNoise(20'000, 4)});
    for (const unsigned order : {2u, 6u, 64u}) {
        const std::vector<std::uint8_t> packed = EncodeStream(order, 1 << 16, input);
        std::vector<std::vector<std::uint8_t>> damaged;
        for (const std::size_t cut :
             {std::size_t{1}, std::size_t{5}, packed.size() / 3, packed.size() - 8})
            damaged.emplace_back(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
        for (const std::size_t at :
             {std::size_t{0}, std::size_t{3}, packed.size() / 2, packed.size() - 9}) {
            damaged.push_back(packed);
            damaged.back()[at] ^= 0x5A;
        }
        for (std::size_t i = 0; i < damaged.size(); ++i) {
            ppmd::Model model;
            ASSERT_TRUE(model.Start(order, 1 << 16));
            EXPECT_NE(DecodeStream(model, damaged[i], input.size()), input)
                << "order " << order << ", variant " << i;
        }
    }
}

// Order 64 (more than 7zz offers) and the end mark, through the model's own encoder.
TEST(PpmdModel, LongestOrderAndTheEndMarkComeBack) {
    const SampleBytes input = JoinSamples({Runs(), SampleText(300'000, 2)});
    const std::vector<std::uint8_t> packed = EncodeStream(64, 1 << 20, input, true);
    ppmd::Model model;
    ASSERT_TRUE(model.Start(64, 1 << 20));
    EXPECT_EQ(DecodeStream(model, packed, input.size()), input);
    EXPECT_GT(model.Restarts(), 0u);
    SevenZipRangeDecoder again(packed);
    ASSERT_TRUE(model.Start(64, 1 << 20));
    for (std::size_t i = 0; i < input.size(); ++i) ASSERT_EQ(model.Decode(again), input[i]);
    EXPECT_FALSE(model.EndMark());
    EXPECT_EQ(model.Decode(again), -1);
    EXPECT_TRUE(model.EndMark());
}

// Start again on a model that was used (as RAR's blocks that reset the model do): whatever the
// earlier stream left, in the heap or the tables, the next stream decodes from a fresh model.
TEST(PpmdModel, StartAgainBeginsAfresh) {
    const SampleBytes first = JoinSamples({SampleText(100'000, 6), SampleNoise(30'000, 6)});
    const SampleBytes second = JoinSamples({Art(), SampleText(50'000, 7)});
    const std::vector<std::uint8_t> packed = EncodeStream(8, 1 << 16, second);
    ppmd::Model model;
    for (const std::size_t memory : {std::size_t{1} << 16, std::size_t{1} << 17}) {
        ASSERT_TRUE(model.Start(5, memory));
        DecodeStream(model, EncodeStream(5, memory, first), first.size() / 2);
        ASSERT_TRUE(model.Start(8, 1 << 16));
        EXPECT_EQ(DecodeStream(model, packed, second.size()), second) << "after " << memory;
        EXPECT_GT(model.Restarts(), 0u);
    }
}

// A coder whose counts land past the total, as a damaged RAR stream's may.
struct CountsTooFar {
    std::uint32_t Count(std::uint32_t total) { return total; }
    void Take(std::uint32_t, std::uint32_t) {}
    unsigned Bit(std::uint32_t) { return 1; }
};

TEST(PpmdModel, ACountPastTheTotalIsDamage) {
    ppmd::Model model;
    ASSERT_TRUE(model.Start(6, 1 << 20));
    CountsTooFar coder;
    EXPECT_EQ(model.Decode(coder), -1);
    EXPECT_FALSE(model.EndMark());
}

TEST(PpmdModel, StartTakesOnlyTheFormatsOrdersAndMemory) {
    struct Setting {
        unsigned order;
        std::size_t memory;
        bool taken;
    };
    for (const Setting& s :
         {Setting{1, 1 << 20, false}, Setting{65, 1 << 20, false}, Setting{2, 2047, false},
          Setting{2, 0, false}, Setting{16, std::size_t{0xFFFFFFFF}, false}, Setting{2, 2048, true},
          Setting{64, 1 << 20, true}}) {
        ppmd::Model model;
        EXPECT_EQ(model.Start(s.order, s.memory), s.taken)
            << "order " << s.order << ", memory " << s.memory;
        EXPECT_EQ(model.Started(), s.taken);
        CountsTooFar coder;
        if (!s.taken) {
            EXPECT_EQ(model.Decode(coder), -1);
        }
    }
}

}  // namespace

// A model's heap outlives it as the next one's: whatever the model wrote (text, units at both
// ends, the guards of a gluing, through restarts), the next heap of that size reads as zeros,
// whether the written part was cleared by hand (small) or handed back to the system (large).
TEST(PpmdMemory, AHeapGivenUpComesBackAsZeros) {
    struct Use {
        unsigned order;
        std::size_t memory;
        SampleBytes input;
    };
    for (const Use& use : {Use{8, 1 << 16, Text()}, Use{6, 1 << 20, Text()},
                           Use{16, std::size_t{8} << 20, Binary()}}) {
        EncodeStream(use.order, use.memory, use.input);
        ppmd::Memory memory;
        ASSERT_TRUE(memory.Reserve(use.memory));
        std::size_t nonZero = 0;
        for (std::uint32_t at = 0; at < use.memory + ppmd::UnitSize; ++at)
            nonZero += memory.Byte(at) != 0;
        EXPECT_EQ(nonZero, 0u) << "memory " << use.memory;
    }
}
