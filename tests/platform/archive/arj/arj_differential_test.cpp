// Archives made at test time by the reference archiver with every method, decoded by the engine
// and compared with what the archiver itself extracts.
#include <gtest/gtest.h>
#include <map>

#include "platform/archive/archive_engine.h"
#include "platform/archive/arj/arj_extract.h"
#include "platform/archive/arj/arj_reader.h"
#include "platform/archive/arj/arj_test_support.h"
#include "support/sample_data.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives the members as name and content. The map is sorted by name, so the archiver gets the files
// in that order, and the test can look up a member's original bytes by the name read from the
// archive.
std::map<std::string, Bytes> Inputs() {
    // The same 4000 bytes open and close WINDOW.TXT, and stand twice in FAR.TXT. In WINDOW.TXT the
    // copies start 4000 + 22924 = 26924 bytes apart, 300 more than 26624; in FAR.TXT they are
    // 34000 apart.
    Bytes head = SampleText(4000, 5);
    return {
        {"FILE_ID.DIZ", SampleText(2000, 1)},
        {"EMPTY.TXT", {}},
        {"ONE.TXT", {'A'}},
        {"CP437.TXT", SampleText(9000, 2)},
        // Just over the 26 KB window, with the start repeated at the end.
        {"WINDOW.TXT", JoinSamples({head, SampleText(26624 - 4000 + 300, 3), head})},
        // Text repeated at a distance the window cannot reach, then a long run.
        {"FAR.TXT", JoinSamples({head, SampleNoise(30000, 6), head, Bytes(5000, 'x')})},
        {"MIXED.BIN", JoinSamples({SampleText(120000, 4), SampleNoise(90000, 7),
                                   SampleText(60000, 8), SampleNoise(40000, 9), Bytes(3000, 0)})},
    };
}

// The parameter is the method number given to the archiver and whether the -2d switch is added.
class ArjDifferential : public ::testing::TestWithParam<std::pair<int, bool>> {};

// Two references are used: the archiver's own extraction and the bytes that went in. Members are
// first decoded one by one from memory, then one is extracted from file to file.
TEST_P(ArjDifferential, EngineDecodesWhatTheArchiverExtracts) {
    if (!HaveTool("arj")) GTEST_SKIP() << "arj is not installed";
    auto [method, dosHeaders] = GetParam();
    ScratchDir dir;
    auto inputs = Inputs();
    // With -y the archiver answers its own prompts, so an unattended run does not wait for input.
    std::vector<std::string> args = {"arj", "a", "-m" + std::to_string(method), "-y"};
    if (dosHeaders) args.push_back("-2d");
    args.push_back("TEST.ARJ");
    for (const auto& [name, bytes] : inputs) {
        WriteFileBytes(dir.Path() / name, bytes);
        args.push_back(name);
    }
    // The tool runs inside the scratch folder, so the bare file names in args resolve there and
    // are stored without a path.
    ASSERT_EQ(RunTool(args, dir.Path()), 0);
    // The archiver's output has the same names as the inputs, so it goes into a folder of its own
    // and leaves them untouched.
    std::filesystem::create_directory(dir.Path() / "ref");
    ASSERT_EQ(RunTool({"arj", "e", "-y", "TEST.ARJ", "ref/"}, dir.Path()), 0);

    auto bytes = ReadFileBytes(dir.Path() / "TEST.ARJ");
    archive::SpanSource archive(bytes);
    arj::Listing listing = arj::ListMembers(archive);
    EXPECT_EQ(listing.error, arj::ReadError::None);
    ASSERT_EQ(listing.members.size(), inputs.size());
    // One member with the requested method is enough, since the archiver may choose another for
    // data such as the empty file. Without this check the test could pass without ever running the
    // decoder it is meant for.
    bool methodSeen = false;
    for (const arj::Member& member : listing.members) {
        SCOPED_TRACE(member.name);
        methodSeen = methodSeen || member.method == method;
        arj::Extraction extraction = arj::ExtractMember(archive, member);
        ASSERT_EQ(extraction.outcome, ExtractOutcome::Extracted);
        EXPECT_EQ(extraction.bytes, ReadFileBytes(dir.Path() / "ref" / member.name));
        EXPECT_EQ(extraction.bytes, inputs[member.name]);
    }
    EXPECT_TRUE(methodSeen);

    // The name is asked for in lower case while the archive holds FILE_ID.DIZ, so this also covers
    // the match ignoring case, along with reading from a real file and writing the target.
    auto target = dir.Path() / "out.diz";
    ASSERT_EQ(ExtractArjMember(RealFiles(), dir.Path() / "TEST.ARJ", "file_id.diz", target),
              ExtractOutcome::Extracted);
    EXPECT_EQ(ReadFileBytes(target), inputs["FILE_ID.DIZ"]);
}

INSTANTIATE_TEST_SUITE_P(Methods, ArjDifferential,
                         ::testing::Values(std::pair{0, false}, std::pair{1, false},
                                           std::pair{2, false}, std::pair{3, false},
                                           std::pair{4, false}, std::pair{0, true},
                                           std::pair{1, true}, std::pair{2, true},
                                           std::pair{3, true}, std::pair{4, true}),
                         [](const auto& test) {
                             // gtest needs a unique suffix of letters, digits and underscores for
                             // each instance: {1, false} becomes "m1" and {1, true} becomes
                             // "m1_dos".
                             return "m" + std::to_string(test.param.first) +
                                    (test.param.second ? "_dos" : "");
                         });

// The cap holds at its exact edge: a member of MaxMemberSize bytes is given, one more is not.
TEST(ArjDifferentialCap, MemberAtTheCapIsExtractedAndOneByteMoreIsNot) {
    if (!HaveTool("arj")) GTEST_SKIP() << "arj is not installed";
    ScratchDir dir;
    for (std::size_t size : {MaxMemberSize, MaxMemberSize + 1}) {
        SCOPED_TRACE(size);
        // The second part takes size - size / 2 bytes, so the two add up to size even when it is
        // odd.
        Bytes bytes = JoinSamples({SampleText(size / 2, 11), SampleNoise(size - size / 2, 12)});
        WriteFileBytes(dir.Path() / "FILE_ID.DIZ", bytes);
        // The "a" command adds to an archive that already exists, so the one from the first pass
        // must go. Removing a missing file is not an error, which covers the first pass.
        std::filesystem::remove(dir.Path() / "BIG.ARJ");
        ASSERT_EQ(RunTool({"arj", "a", "-m1", "-y", "BIG.ARJ", "FILE_ID.DIZ"}, dir.Path()), 0);
        auto target = dir.Path() / "out.diz";
        // The target of the first pass would otherwise still be there and break the check that a
        // refused member leaves no file.
        std::filesystem::remove(target);
        ExtractOutcome outcome =
            ExtractArjMember(RealFiles(), dir.Path() / "BIG.ARJ", "FILE_ID.DIZ", target);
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
