// Archives made at test time by Info-ZIP zip and 7-Zip, with every method they offer that the
// engine decodes, over files chosen for the decoders' edges (empty, one byte, just past the 4K,
// 8K, 32K and 64K windows, long runs, code page 437 text, noise). Each member must decode to
// the bytes the archiver's own extractor gives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/archive/zip_archive.h"
#include "zip_test_support.h"

namespace {

using namespace ziptest;
using Bytes = std::vector<std::uint8_t>;

class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

private:
    std::uint32_t state_;
};

// CRLF lines of words, some in code page 437 (box drawing, shading, accented letters).
Bytes Text(std::size_t size, std::uint32_t seed) {
    static const std::vector<std::string> words = {
        "the", "BBS", "file", "door", "SysOp", "upload", "\xC9\xCD\xCD\xBB", "\xBA",
        "\xC8\xCD\xBC", "\xB0\xB1\xB2\xDB", "caf\x82", "na\x8Bve", "\x9B\x9C", "1994", "v2.04g"};
    Lcg lcg(seed);
    Bytes bytes;
    std::size_t column = 0;
    while (bytes.size() < size) {
        const std::string& word = words[lcg.Next() % words.size()];
        bytes.insert(bytes.end(), word.begin(), word.end());
        column += word.size() + 1;
        if (column > 60) {
            bytes.push_back('\r');
            bytes.push_back('\n');
            column = 0;
        } else {
            bytes.push_back(' ');
        }
    }
    bytes.resize(size);
    return bytes;
}

Bytes Noise(std::size_t size, std::uint32_t seed) {
    Lcg lcg(seed);
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(lcg.Next());
    return bytes;
}

// Noise, then the same noise again: matches only a window over 32K (Deflate64) can reach.
Bytes FarRepeat() {
    Bytes bytes = Noise(40000, 7);
    const Bytes again(bytes.begin(), bytes.begin() + 30000);
    bytes.insert(bytes.end(), again.begin(), again.end());
    return bytes;
}

// Runs far longer than 258 bytes, for Deflate64's 16-bit lengths.
Bytes Runs() {
    Bytes bytes;
    for (int run = 0; run < 6; ++run) {
        bytes.insert(bytes.end(), 9000 + run * 1000, static_cast<std::uint8_t>('A' + run));
        bytes.push_back('\n');
    }
    return bytes;
}

struct Input {
    const char* name;
    Bytes bytes;
};

std::vector<Input> Inputs() {
    return {
        {"FILE_ID.DIZ", Text(700, 1)},  {"EMPTY.TXT", {}},
        {"ONE.BIN", {0xDB}},            {"OVER4K.TXT", Text(4097, 2)},
        {"OVER8K.TXT", Text(8193, 3)},  {"OVER32K.TXT", Text(32769, 4)},
        {"OVER64K.TXT", Text(65537, 5)}, {"NOISE.BIN", Noise(10000, 6)},
        {"FAR.BIN", FarRepeat()},       {"RUNS.DAT", Runs()},
    };
}

struct Maker {
    const char* label;
    std::vector<std::string> command;  // then the archive name and the files
    std::uint16_t method;              // what the compressible members must use
    bool sevenZip;                     // extract the reference with 7zz, else unzip
};

const Maker Makers[] = {
    {"zip -0", {"zip", "-q", "-X", "-0"}, 0, false},
    {"zip -1", {"zip", "-q", "-X", "-1"}, 8, false},
    {"zip -9", {"zip", "-q", "-X", "-9"}, 8, false},
    {"zip -Z bzip2", {"zip", "-q", "-X", "-Z", "bzip2"}, 12, false},
    {"7zz Deflate", {"7zz", "a", "-tzip", "-mm=Deflate"}, 8, true},
    {"7zz Deflate64", {"7zz", "a", "-tzip", "-mm=Deflate64"}, 9, true},
    {"7zz LZMA", {"7zz", "a", "-tzip", "-mm=LZMA"}, 14, true},
    {"7zz LZMA without end marker", {"7zz", "a", "-tzip", "-mm=LZMA:eos=off"}, 14, true},
};

TEST(ZipDifferential, MembersMatchTheArchiversOwnExtractors) {
    for (const char* tool : {"zip", "unzip", "7zz"}) {
        if (!HaveTool(tool)) GTEST_SKIP() << tool << " not installed";
    }
    ScratchDir dir;
    std::filesystem::create_directory(dir / "in");
    const std::vector<Input> inputs = Inputs();
    for (const Input& input : inputs) WriteFileBytes(dir / "in" / input.name, input.bytes);

    for (const Maker& maker : Makers) {
        SCOPED_TRACE(maker.label);
        const auto archive = dir / "TEST.ZIP";
        std::filesystem::remove(archive);
        std::vector<std::string> argv = maker.command;
        argv.push_back(archive.string());
        for (const Input& input : inputs) argv.push_back(input.name);
        ASSERT_EQ(RunTool(argv, dir / "in"), 0);

        const ZipArchive zip(archive);
        ASSERT_EQ(zip.OpenOutcome(), ExtractOutcome::Extracted);
        ASSERT_EQ(zip.MemberCount(), inputs.size());
        std::set<std::uint16_t> methods;
        for (std::size_t i = 0; i < zip.MemberCount(); ++i) {
            const ZipMemberInfo info = zip.Member(i).value();
            SCOPED_TRACE(info.name);
            methods.insert(info.method);
            const auto reference = dir / "reference";
            const std::vector<std::string> extract =
                maker.sevenZip ? std::vector<std::string>{"7zz", "e", "-so", archive.string(), info.name}
                               : std::vector<std::string>{"unzip", "-p", archive.string(), info.name};
            ASSERT_EQ(RunTool(extract, dir.Path(), reference), 0);
            Bytes bytes;
            EXPECT_EQ(OutcomeText(zip.Decode(i, bytes)), "extracted");
            EXPECT_TRUE(bytes == ReadFileBytes(reference)) << "decoded " << bytes.size() << " bytes";
        }
        EXPECT_TRUE(methods.count(maker.method)) << "no member used method " << maker.method;

        const auto target = dir / "FILE_ID.DIZ";
        EXPECT_EQ(ExtractZipMember(archive, "file_id.diz", target), ExtractOutcome::Extracted);
        EXPECT_TRUE(ReadFileBytes(target) == inputs[0].bytes);
        std::filesystem::remove(target);
    }
}

}  // namespace
