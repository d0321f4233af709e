// Archives made at test time by Info-ZIP zip and 7-Zip, with every method they offer that the
// engine decodes, over files chosen for the decoders' edges (empty, one byte, just past the 4K,
// 8K, 32K and 64K windows, long runs, code page 437 text, noise). Each member must decode to
// the bytes the archiver's own extractor gives.
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "platform/archive/zip/zip_archive.h"
#include "support/sample_data.h"
#include "zip_test_support.h"

namespace {

using namespace ziptest;
using zipfmt::ZipArchive;
using zipfmt::ZipMemberInfo;
using Bytes = std::vector<std::uint8_t>;

// Noise, then the same noise again: matches only a window over 32K (Deflate64) can reach.
Bytes FarRepeat() {
    Bytes bytes = SampleNoise(40000, 7);
    const Bytes again(bytes.begin(), bytes.begin() + 30000);
    bytes.insert(bytes.end(), again.begin(), again.end());
    return bytes;
}

// Runs far longer than 258 bytes, for Deflate64's 16-bit lengths.
Bytes Runs() {
    Bytes bytes;
    for (std::size_t run = 0; run < 6; ++run) {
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
        {"FILE_ID.DIZ", SampleText(700, 1)},
        {"EMPTY.TXT", {}},
        {"ONE.BIN", {0xDB}},
        {"OVER4K.TXT", SampleText(4097, 2)},
        {"OVER8K.TXT", SampleText(8193, 3)},
        {"OVER32K.TXT", SampleText(32769, 4)},
        {"OVER64K.TXT", SampleText(65537, 5)},
        {"NOISE.BIN", SampleNoise(10000, 6)},
        {"FAR.BIN", FarRepeat()},
        {"RUNS.DAT", Runs()},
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

        const ZipArchive zip(RealFiles(), archive);
        ASSERT_EQ(zip.OpenOutcome(), ExtractOutcome::Extracted);
        ASSERT_EQ(zip.MemberCount(), inputs.size());
        std::set<std::uint16_t> methods;
        for (std::size_t i = 0; i < zip.MemberCount(); ++i) {
            const ZipMemberInfo info = zip.Member(i).value();
            SCOPED_TRACE(info.name);
            methods.insert(info.method);
            const auto reference = dir / "reference";
            const std::vector<std::string> extract =
                maker.sevenZip
                    ? std::vector<std::string>{"7zz", "e", "-so", archive.string(), info.name}
                    : std::vector<std::string>{"unzip", "-p", archive.string(), info.name};
            ASSERT_EQ(RunTool(extract, dir.Path(), reference), 0);
            Bytes bytes;
            EXPECT_EQ(OutcomeText(zip.Decode(i, bytes)), "extracted");
            EXPECT_TRUE(bytes == ReadFileBytes(reference))
                << "decoded " << bytes.size() << " bytes";
        }
        EXPECT_TRUE(methods.count(maker.method)) << "no member used method " << maker.method;

        const auto target = dir / "FILE_ID.DIZ";
        EXPECT_EQ(ExtractZipMember(RealFiles(), archive, "file_id.diz", target),
                  ExtractOutcome::Extracted);
        EXPECT_TRUE(ReadFileBytes(target) == inputs[0].bytes);
        std::filesystem::remove(target);
    }
}

}  // namespace
