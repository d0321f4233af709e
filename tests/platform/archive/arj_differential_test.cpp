// Archives made at test time by the reference archiver with every method, decoded by the engine
// and compared with what the archiver itself extracts.
#include <gtest/gtest.h>

#include <map>

#include "platform/archive/archive_engine.h"
#include "platform/archive/arj_extract.h"
#include "platform/archive/arj_reader.h"
#include "platform/archive/arj_test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Deterministic pseudo-random bytes, so that a failure can be reproduced.
class Lcg {
public:
    // A given seed yields the same sequence on each run, so the inputs built from it are identical
    // from run to run.
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next() {
        // The unsigned product wraps modulo 2^32, which is well defined and is part of the
        // generator.
        state_ = state_ * 1103515245u + 12345u;
        // The low bits of such a generator repeat after very short cycles, so the lowest eight are
        // dropped. Seed 1 gives state 1103527590 and returns 4310654.
        return state_ >> 8;
    }

private:
    std::uint32_t state_;
};

// Lines of words with code page 437 letters and box drawing, CRLF ended.
Bytes Text(std::size_t size, std::uint32_t seed) {
    static const char* const words[] = {"sysop", "upload", "\x84rger", "caf\x82", "\xC9\xCD\xCD\xBB",
                                        "\xBA", "\xB0\xB1\xB2\xDB", "the", "of", "registered",
                                        "shareware", "v1.0", "(C)", "1994", "door", "\x9B\x9C"};
    Lcg lcg(seed);
    Bytes out;
    // The loop may overshoot by part of a word, and the resize below cuts to the exact size, even
    // inside a word or between CR and LF. Size 0 gives an empty result.
    while (out.size() < size) {
        std::string word = words[lcg.Next() % std::size(words)];
        out.insert(out.end(), word.begin(), word.end());
        // About one word in nine ends a line. This second draw per word is part of the sequence,
        // so adding or moving a draw changes the text that follows it.
        if (lcg.Next() % 9 == 0) {
            out.push_back('\r');
            out.push_back('\n');
        } else {
            out.push_back(' ');
        }
    }
    out.resize(size);
    return out;
}

Bytes Random(std::size_t size, std::uint32_t seed) {
    Lcg lcg(seed);
    Bytes out(size);
    // The cast keeps the low eight bits of the draw, which are bits 8 to 15 of the state. The
    // result hardly compresses, unlike that of Text.
    for (auto& b : out) b = static_cast<std::uint8_t>(lcg.Next());
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::map<std::string, Bytes> Inputs() {
    // The same 4000 bytes open and recur in two inputs. In WINDOW.TXT the copies start 4000 +
    // 22924 = 26924 bytes apart, 300 more than 26624; in FAR.TXT they are 34000 apart.
    Bytes head = Text(4000, 5);
    return {
        {"FILE_ID.DIZ", Text(2000, 1)},
        {"EMPTY.TXT", {}},
        {"ONE.TXT", {'A'}},
        {"CP437.TXT", Text(9000, 2)},
        // Just over the 26 KB window, with the start repeated at the end.
        {"WINDOW.TXT", Join({head, Text(26624 - 4000 + 300, 3), head})},
        // Text repeated at a distance the window cannot reach, then a long run.
        {"FAR.TXT", Join({head, Random(30000, 6), head, Bytes(5000, 'x')})},
        {"MIXED.BIN", Join({Text(120000, 4), Random(90000, 7), Text(60000, 8), Random(40000, 9),
                            Bytes(3000, 0)})},
    };
}

// The pair holds the number for the archiver's -m switch and whether -2d is added.
class ArjDifferential : public ::testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(ArjDifferential, EngineDecodesWhatTheArchiverExtracts) {
    if (!HaveTool("arj")) GTEST_SKIP() << "arj is not installed";
    auto [method, dosHeaders] = GetParam();
    ScratchDir dir;
    auto inputs = Inputs();
    std::vector<std::string> args = {"arj", "a", "-m" + std::to_string(method), "-y"};
    if (dosHeaders) args.push_back("-2d");
    // The archive name has to come before the member names, which the loop appends while it writes
    // the files.
    args.push_back("TEST.ARJ");
    for (const auto& [name, bytes] : inputs) {
        WriteFileBytes(dir.Path() / name, bytes);
        args.push_back(name);
    }
    ASSERT_EQ(RunTool(args, dir.Path()), 0);
    // The archiver extracts into its own folder, because the inputs lie in the scratch directory
    // under the same names and would otherwise be overwritten.
    std::filesystem::create_directory(dir.Path() / "ref");
    ASSERT_EQ(RunTool({"arj", "e", "-y", "TEST.ARJ", "ref/"}, dir.Path()), 0);

    auto bytes = ReadFileBytes(dir.Path() / "TEST.ARJ");
    arj::SpanSource archive(bytes);
    arj::Listing listing = arj::ListMembers(archive);
    EXPECT_EQ(listing.error, arj::ReadError::None);
    // The empty file counts as a member too. A wrong count stops the test here, before the loop
    // could pass by visiting too few members.
    ASSERT_EQ(listing.members.size(), inputs.size());
    bool methodSeen = false;
    for (const arj::Member& member : listing.members) {
        SCOPED_TRACE(member.name);
        // A member need not carry the requested method, since an archiver may store data that does
        // not shrink. One member with it is enough to show that the method was exercised.
        methodSeen = methodSeen || member.method == method;
        arj::Extraction extraction = arj::ExtractMember(archive, member);
        ASSERT_EQ(extraction.outcome, ExtractOutcome::Extracted);
        EXPECT_EQ(extraction.bytes, ReadFileBytes(dir.Path() / "ref" / member.name));
        // Comparing with the input as well catches an error shared by both extractors. The lookup
        // adds an empty entry for an unknown name, so a wrongly read name fails here if its data
        // is not empty.
        EXPECT_EQ(extraction.bytes, inputs[member.name]);
    }
    EXPECT_TRUE(methodSeen);

    auto target = dir.Path() / "out.diz";
    // The same archive is now read through the file-based call, with the name in lower case to
    // show that case is ignored.
    ASSERT_EQ(ExtractArjMember(dir.Path() / "TEST.ARJ", "file_id.diz", target), ExtractOutcome::Extracted);
    EXPECT_EQ(ReadFileBytes(target), inputs["FILE_ID.DIZ"]);
}

INSTANTIATE_TEST_SUITE_P(Methods, ArjDifferential,
                         ::testing::Values(std::pair{0, false}, std::pair{1, false}, std::pair{2, false},
                                           std::pair{3, false}, std::pair{4, false}, std::pair{0, true},
                                           std::pair{1, true}, std::pair{2, true}, std::pair{3, true},
                                           std::pair{4, true}),
                         [](const auto& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores; the pair {1, true} becomes "m1_dos".
                             return "m" + std::to_string(info.param.first) + (info.param.second ? "_dos" : "");
                         });

// The cap holds at its exact edge: a member of MaxMemberSize bytes is given, one more is not.
TEST(ArjDifferentialCap, MemberAtTheCapIsExtractedAndOneByteMoreIsNot) {
    if (!HaveTool("arj")) GTEST_SKIP() << "arj is not installed";
    ScratchDir dir;
    for (std::size_t size : {MaxMemberSize, MaxMemberSize + 1}) {
        SCOPED_TRACE(size);
        // Subtracting the first half instead of halving twice keeps the total exact for odd sizes:
        // 7 would split into 3 and 4.
        Bytes bytes = Join({Text(size / 2, 11), Random(size - size / 2, 12)});
        WriteFileBytes(dir.Path() / "FILE_ID.DIZ", bytes);
        // Both rounds share one directory, and the "a" command would otherwise update the archive
        // left by the first.
        std::filesystem::remove(dir.Path() / "BIG.ARJ");
        ASSERT_EQ(RunTool({"arj", "a", "-m1", "-y", "BIG.ARJ", "FILE_ID.DIZ"}, dir.Path()), 0);
        auto target = dir.Path() / "out.diz";
        // Without this the file from the first round would still exist and fail the check that an
        // oversized member leaves no target.
        std::filesystem::remove(target);
        ExtractOutcome outcome = ExtractArjMember(dir.Path() / "BIG.ARJ", "FILE_ID.DIZ", target);
        if (size == MaxMemberSize) {
            ASSERT_EQ(outcome, ExtractOutcome::Extracted);
            EXPECT_EQ(ReadFileBytes(target), bytes);
        } else {
            EXPECT_EQ(outcome, ExtractOutcome::TooLarge);
            EXPECT_FALSE(std::filesystem::exists(target));
        }
    }
}

}  // namespace
