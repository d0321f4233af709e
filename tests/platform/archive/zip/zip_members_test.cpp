// Every member of every fixture archive, decoded one by one: each must match the size and
// CRC-32 its archive states, the same member in another archive (another method, often another
// archiver), and what the reference extractors give for it.
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

#include "platform/archive/crc32.h"
#include "platform/archive/zip/zip_archive.h"
#include "zip_test_support.h"

namespace {

using namespace ziptest;
using zipfmt::ZipArchive;
using zipfmt::ZipMemberInfo;
using Bytes = std::vector<std::uint8_t>;

// Decodes every member; fails the test for any member that does not decode.
std::map<std::string, Bytes> DecodeAll(const std::string& archive) {
    std::map<std::string, Bytes> members;
    const ZipArchive zip(RealFiles(), FixtureDir() / archive);
    EXPECT_EQ(zip.OpenOutcome(), ExtractOutcome::Extracted) << archive;
    if (zip.OpenOutcome() != ExtractOutcome::Extracted) return members;
    for (std::size_t i = 0; i < zip.MemberCount(); ++i) {
        const ZipMemberInfo info = zip.Member(i).value();
        Bytes bytes;
        EXPECT_EQ(OutcomeText(zip.Decode(i, bytes)), "extracted") << archive << " " << info.name;
        EXPECT_EQ(bytes.size(), info.size);
        EXPECT_EQ(Crc32(bytes), info.crc);
        members[info.name] = std::move(bytes);
    }
    return members;
}

class ZipMembers : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveFixtures()) GTEST_SKIP() << "fixture folder absent: " << FixtureDir();
    }
};

TEST_F(ZipMembers, EveryMemberDecodesWithItsCrc) {
    int decoded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FixtureDir())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".ZIP") continue;
        // Not decodable by design: encryption, PPMd, a damaged central directory.
        if (name == "ENCRYPT.ZIP" || name == "PPMD.ZIP" || name == "TRUNC.ZIP" ||
            name == "BADCD.ZIP") {
            continue;
        }
        SCOPED_TRACE(name);
        DecodeAll(name);
        ++decoded;
    }
    // A fixture folder that is there but holds no archive checks nothing.
    EXPECT_GT(decoded, 0) << "no ZIP archive to decode in " << FixtureDir();
}

TEST_F(ZipMembers, UndecodableMembersSayWhy) {
    struct Case {
        const char* archive;
        ExtractOutcome outcome;
    };
    for (Case c : {Case{"ENCRYPT.ZIP", ExtractOutcome::Encrypted},
                   Case{"PPMD.ZIP", ExtractOutcome::UnsupportedMethod}}) {
        const ZipArchive zip(RealFiles(), FixtureDir() / c.archive);
        ASSERT_EQ(zip.OpenOutcome(), ExtractOutcome::Extracted);
        for (std::size_t i = 0; i < zip.MemberCount(); ++i) {
            Bytes bytes;
            EXPECT_EQ(OutcomeText(zip.Decode(i, bytes)), OutcomeText(c.outcome)) << c.archive;
            EXPECT_TRUE(bytes.empty());
        }
    }
}

// Archives that hold the same files under other methods: each member must be byte for byte the
// reference archive's member of the same name.
TEST_F(ZipMembers, SameMembersAcrossArchives) {
    struct Group {
        const char* reference;
        std::vector<const char*> others;
    };
    const Group groups[] = {
        {"SHRINK.ZIP", {"REDUCE1.ZIP", "REDUCE2.ZIP", "REDUCE3.ZIP", "REDUCE4.ZIP"}},
        {"PK204X.ZIP", {"PK080R1.ZIP", "PK080R2.ZIP", "PK080R4.ZIP", "PK110I.ZIP"}},
    };
    for (const Group& group : groups) {
        const auto reference = DecodeAll(group.reference);
        for (const char* other : group.others) {
            for (const auto& [name, bytes] : DecodeAll(other)) {
                SCOPED_TRACE(std::string(other) + " " + name);
                ASSERT_TRUE(reference.count(name));
                EXPECT_TRUE(reference.at(name) == bytes);
            }
        }
    }
    // Renamed or moved copies.
    const auto shrink = DecodeAll("SHRINK.ZIP");
    const auto mix = DecodeAll("IMPLMIX.ZIP");
    EXPECT_TRUE(mix.at("EXE/TEST.EXE") == shrink.at("TEST.EXE"));
    EXPECT_TRUE(mix.at("JPG/TEST.JPG") == shrink.at("TEST.JPG"));
    // Its CP437 name E2 A5 E1 E2 ".txt" comes back as the UTF-8 of its Unicode path field.
    EXPECT_TRUE(mix.at("\u0393\u00D1\u00DF\u0393.txt") == shrink.at("TECT.TXT"));
    const auto pk204 = DecodeAll("PK204X.ZIP");
    const auto shrkdiz = DecodeAll("SHRKDIZ.ZIP");
    EXPECT_TRUE(shrkdiz.at("FILE_ID.DIZ") == pk204.at("TEST.ANS"));
    EXPECT_TRUE(shrkdiz.at("TEST.GIF") == pk204.at("TEST.GIF"));
    EXPECT_TRUE(DecodeAll("IMPLDIZ.ZIP").at("FILE_ID.DIZ") ==
                DecodeAll("IMPL4K2.ZIP").at("HEADER.TXT"));
}

// What the reference extractors give: `unzip -p` for the methods it has, `7zz e -so` for the
// rest. HWREDUCE.ZIP's Reduce members have no ZIP reference, but the same texts are in an ARJ
// archive.
TEST_F(ZipMembers, MatchReferenceExtractors) {
    if (!HaveTool("unzip") || !HaveTool("7zz")) GTEST_SKIP() << "unzip or 7zz not installed";
    ScratchDir dir;
    const auto out = dir / "member";
    struct Check {
        const char* archive;
        const char* member;
        std::vector<std::string> argv;  // the reference command, with the archive's full path
    };
    auto unzip = [&](const char* archive, const char* member) {
        return Check{archive, member, {"unzip", "-p", (FixtureDir() / archive).string(), member}};
    };
    auto sevenZip = [&](const char* archive, const char* member, const char* from) {
        return Check{archive, member, {"7zz", "e", "-so", (FixtureDir() / from).string(), member}};
    };
    const Check checks[] = {
        unzip("SHRUNK.ZIP", "TEST1.XML"),
        unzip("SHRUNK.ZIP", "TEST2.XML"),
        unzip("SHRINK.ZIP", "TEST.EXE"),
        unzip("SHRINK.ZIP", "TECT.TXT"),
        unzip("SHRKDIZ.ZIP", "TEST.GIF"),
        unzip("IMPL4K2.ZIP", "HEADER.TXT"),
        unzip("IMPL8K3.ZIP", "LICENSE.TXT"),
        unzip("IMPLMIX.ZIP", "EXE/TEST.EXE"),
        unzip("PK110I.ZIP", "TEST.BMP"),
        unzip("PK110I.ZIP", "TEST.GIF"),
        unzip("PK110I.ZIP", "TEST.PCX"),
        unzip("DEFL64.ZIP", "input2"),
        unzip("DEFL64DD.ZIP", "META-INF/MANIFEST.MF"),
        unzip("DEFL64Z.ZIP", "LEVELS.DAT"),
        sevenZip("LZMA.ZIP", "README.TXT", "LZMA.ZIP"),
        sevenZip("HWREDUCE.ZIP", "TESTDAT1.TXT", "ARJ020B.ARJ"),
        sevenZip("HWREDUCE.ZIP", "TESTDAT3.TXT", "ARJ020B.ARJ"),
    };
    for (const Check& check : checks) {
        SCOPED_TRACE(std::string(check.archive) + " " + check.member);
        ASSERT_EQ(RunTool(check.argv, dir.Path(), out), 0);
        const auto members = DecodeAll(check.archive);
        ASSERT_TRUE(members.count(check.member));
        EXPECT_TRUE(members.at(check.member) == ReadFileBytes(out));
    }
}

// Each member's method as `unzip -v` names it in its method column (Deflate's with the letter of
// its level), member by member in the central directory's order.
TEST_F(ZipMembers, MethodsAreNamedAsUnzipListsThem) {
    if (!HaveTool("unzip")) GTEST_SKIP() << "unzip not installed";
    ScratchDir dir;
    const auto listing = dir / "listing";
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FixtureDir())) {
        if (entry.path().extension() != ".ZIP") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const ZipArchive zip(RealFiles(), entry.path());
        // A damaged archive unzip may list in part: nothing to compare.
        if (zip.OpenOutcome() != ExtractOutcome::Extracted ||
            RunTool({"unzip", "-qqv", entry.path().string()}, dir.Path(), listing) != 0) {
            continue;
        }
        std::vector<std::string> expected;
        std::istringstream lines(ReadFileText(listing));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string length, method;
            if (fields >> length >> method) expected.push_back(method);
        }
        std::vector<std::string> named;
        for (std::size_t i = 0; i < zip.MemberCount(); ++i) named.push_back(zip.MethodName(i));
        EXPECT_EQ(named, expected);
        ++compared;
    }
    EXPECT_GT(compared, 0) << "no ZIP archive to compare in " << FixtureDir();
}

}  // namespace
