// Archives made at test time by the reference archiver, with every method it writes, decoded by
// the engine and compared member for member with what the reference extractor gives.
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

#include "platform/archive/arc/arc_extract.h"
#include "platform/archive/arc/arc_reader.h"
#include "platform/archive/archive_engine.h"
#include "support/host_files.h"
#include "support/real_files.h"
#include "support/sample_data.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Contents the archiver stores, packs, squeezes or crunches as each suits it best.
std::map<std::string, Bytes> Inputs() {
    Bytes skewed;
    Lcg lcg(3);
    static constexpr std::uint8_t letters[] = "aaaaaaaabbbbccd";
    while (skewed.size() < 3000) skewed.push_back(letters[lcg.Next() % 15]);
    Bytes runs = JoinSamples({Bytes(300, 'A'), Bytes(50, 0x90), Bytes{'B', 'B', 0x90, 'C'},
                              Bytes(400, 0x90), Bytes(3, 'D')});
    return {
        {"FILE_ID.DIZ", SampleText(700, 1)},
        {"EMPTY.TXT", {}},
        {"ONE.TXT", {'A'}},
        {"PACKED.BIN", JoinSamples({Bytes(40, 'x'), Bytes{'y', 'z', 0x90, 0x90}, Bytes(5, 'q')})},
        {"SKEWED.BIN", skewed},
        {"RUNS.BIN", runs},
        {"NOISE.BIN", SampleNoise(3000, 6)},
        {"TEXT.TXT", SampleText(30000, 2)},
        // Long enough for the table to fill and be cleared, at every code width.
        {"MIXED.BIN", JoinSamples({SampleText(120000, 4), SampleNoise(90000, 7),
                                   SampleText(60000, 8), SampleNoise(40000, 9), Bytes(3000, 0)})},
    };
}

struct Case {
    std::string name;
    std::string command;             // arc's command letters
    std::set<std::uint8_t> methods;  // each must be among the members' methods
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ArcDifferential : public ::testing::TestWithParam<Case> {};

// Each member's method as the archiver's listing names it (its Stowage column), "--" for stored.
std::map<std::string, std::string> ListedMethods(const std::filesystem::path& dir) {
    std::map<std::string, std::string> methods;
    if (RunTool({"arc", "v", "TEST.ARC"}, dir, dir / "listing.txt") != 0) return methods;
    std::istringstream lines(ReadFileText(dir / "listing.txt"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name, length, stowage;
        if (fields >> name >> length >> stowage) methods[name] = stowage == "--" ? "Stored" : stowage;
    }
    return methods;
}

TEST_P(ArcDifferential, EngineDecodesWhatTheReferenceExtracts) {
    if (!HaveTool("arc") || !HaveTool("nomarch")) GTEST_SKIP() << "arc or nomarch is not installed";
    const Case& c = GetParam();
    ScratchDir dir;
    auto inputs = Inputs();
    std::vector<std::string> args = {"arc", c.command, "TEST.ARC"};
    for (const auto& [name, bytes] : inputs) {
        WriteFileBytes(dir.Path() / name, bytes);
        args.push_back(name);
    }
    ASSERT_EQ(RunTool(args, dir.Path()), 0);
    std::filesystem::create_directory(dir.Path() / "ref");
    ASSERT_EQ(RunTool({"nomarch", "-U", "../TEST.ARC"}, dir.Path() / "ref"), 0);

    auto bytes = ReadFileBytes(dir.Path() / "TEST.ARC");
    archive::SpanSource archive(bytes);
    arc::Listing listing = arc::ListMembers(archive);
    EXPECT_EQ(listing.error, arc::ReadError::None);
    ASSERT_EQ(listing.members.size(), inputs.size());
    const auto listed = ListedMethods(dir.Path());
    std::set<std::uint8_t> seen;
    for (const arc::Member& member : listing.members) {
        SCOPED_TRACE(member.name + " method " + std::to_string(member.method));
        seen.insert(member.method);
        archive::Extraction extraction = arc::ExtractMember(archive, member);
        ASSERT_EQ(extraction.outcome, ExtractOutcome::Extracted);
        EXPECT_EQ(extraction.bytes, ReadFileBytes(dir.Path() / "ref" / member.name));
        EXPECT_EQ(extraction.bytes, inputs[member.name]);
        EXPECT_EQ(extraction.method, listed.count(member.name) ? listed.at(member.name) : "(not listed)");
    }
    for (std::uint8_t method : c.methods) EXPECT_TRUE(seen.count(method)) << int{method};

    auto target = dir.Path() / "out.diz";
    ASSERT_EQ(ExtractArcMember(RealFiles(), dir.Path() / "TEST.ARC", "file_id.diz", target),
              ExtractOutcome::Extracted);
    EXPECT_EQ(ReadFileBytes(target), inputs["FILE_ID.DIZ"]);
}

INSTANTIATE_TEST_SUITE_P(Methods, ArcDifferential,
                         ::testing::Values(Case{"best", "a", {2, 3, 4, 8}},
                                           Case{"squashed", "aq", {2, 9}},
                                           Case{"stored", "as", {2}}),
                         [](const auto& test) { return test.param.name; });

// The cap holds at its exact edge: a member of MaxMemberSize bytes is given, one more is not.
TEST(ArcDifferentialCap, MemberAtTheCapIsExtractedAndOneByteMoreIsNot) {
    if (!HaveTool("arc")) GTEST_SKIP() << "arc is not installed";
    ScratchDir dir;
    for (std::size_t size : {MaxMemberSize, MaxMemberSize + 1}) {
        SCOPED_TRACE(size);
        Bytes bytes = JoinSamples({SampleText(size / 2, 11), SampleNoise(size - size / 2, 12)});
        WriteFileBytes(dir.Path() / "FILE_ID.DIZ", bytes);
        std::filesystem::remove(dir.Path() / "BIG.ARC");
        ASSERT_EQ(RunTool({"arc", "a", "BIG.ARC", "FILE_ID.DIZ"}, dir.Path()), 0);
        auto target = dir.Path() / "out.diz";
        std::filesystem::remove(target);
        ExtractOutcome outcome =
            ExtractArcMember(RealFiles(), dir.Path() / "BIG.ARC", "FILE_ID.DIZ", target);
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
