// The ARJ archives of the shared fixture set, from DOS ARJ of several ages and ARJ32 3.10.
#include <gtest/gtest.h>

#include "platform/archive/archive_engine.h"
#include "platform/archive/arj/arj_extract.h"
#include "platform/archive/arj/arj_reader.h"
#include "platform/archive/arj/arj_test_support.h"

namespace {

using arjtest::FixtureDir;

// Takes the bare fixture name and adds the extension. The result is empty when the file cannot be
// opened, so callers assert on it before they dereference it.
std::optional<archive::FileSource> OpenFixture(const std::string& name) {
    return archive::FileSource::Open(RealFiles(), FixtureDir / (name + ".ARJ"));
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would go on. The caller's semicolon ends the statement.
#define SKIP_WITHOUT_FIXTURES()                     \
    if (!std::filesystem::is_directory(FixtureDir)) \
    GTEST_SKIP() << "fixture folder absent: " << FixtureDir

// Runs the whole path from archive file to written target and compares it with the expected text
// kept beside the archive, so ARJM0 is checked against ARJM0.diz.expected.
TEST(ArjFixtures, DescriptionIsExtractedByteForByte) {
    SKIP_WITHOUT_FIXTURES();
    for (const char* name : {"ARJM0", "ARJM1", "ARJM2", "ARJM3", "ARJM4", "ARJMULTI", "ARJPRE"}) {
        SCOPED_TRACE(name);
        // A fresh folder for each archive, so a target left by the previous one cannot stand in
        // for a missing result.
        ScratchDir dir;
        auto target = dir.Path() / "FILE_ID.DIZ";
        auto archive = FixtureDir / (std::string(name) + ".ARJ");
        ASSERT_EQ(ExtractArjMember(RealFiles(), archive, "FILE_ID.DIZ", target),
                  ExtractOutcome::Extracted);
        EXPECT_EQ(ReadFileBytes(target),
                  ReadFileBytes(FixtureDir / (std::string(name) + ".diz.expected")));
    }
}

// A failed extraction must give its exact reason and leave the target's folder as empty as it was.
// That covers both an absent description and one that is present but cannot be decoded.
TEST(ArjFixtures, NoDescriptionLeavesNoFile) {
    SKIP_WITHOUT_FIXTURES();
    struct Case {
        const char* name;
        ExtractOutcome outcome;
    };
    // ARJSUB holds the description only in a folder; ARJ241CM has an archive comment, which is
    // not a description; ARJGARB's description is garbled.
    const Case cases[] = {
        {"ARJSUB", ExtractOutcome::NoSuchMember},   {"ARJNODIZ", ExtractOutcome::NoSuchMember},
        {"ARJ241CM", ExtractOutcome::NoSuchMember}, {"ARJGARB", ExtractOutcome::Encrypted},
        {"ARJ020B", ExtractOutcome::NoSuchMember},  {"ARJ241M0", ExtractOutcome::NoSuchMember},
        {"ARJ241M4", ExtractOutcome::NoSuchMember},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        auto target = dir.Path() / "FILE_ID.DIZ";
        EXPECT_EQ(ExtractArjMember(RealFiles(), FixtureDir / (std::string(c.name) + ".ARJ"),
                                   "FILE_ID.DIZ", target),
                  c.outcome);
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));  // no temporary file either
    }
}

// Every member decodes to its stored size and CRC-32 (checked inside ExtractMember).
TEST(ArjFixtures, EveryMemberDecodes) {
    SKIP_WITHOUT_FIXTURES();
    struct Case {
        const char* name;
        // The count takes in file members only: the main header and an archive comment do not add
        // to it.
        std::size_t members;
    };
    // ARJGARB is left out because its members give Encrypted instead of decoding; the last test
    // covers it.
    const Case cases[] = {{"ARJM0", 1},    {"ARJM1", 1},    {"ARJM2", 1},    {"ARJM3", 1},
                          {"ARJM4", 1},    {"ARJMULTI", 3}, {"ARJSUB", 2},   {"ARJNODIZ", 2},
                          {"ARJPRE", 2},   {"ARJ241M0", 3}, {"ARJ241M1", 3}, {"ARJ241M2", 3},
                          {"ARJ241M4", 3}, {"ARJ241CM", 4}, {"ARJ020B", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<archive::FileSource> source = OpenFixture(c.name);
        ASSERT_TRUE(source);
        // The walk must end without an error as well as give the right count, so an archive that
        // breaks off after its last member would fail here.
        arj::Listing listing = arj::ListMembers(*source);
        EXPECT_EQ(listing.error, arj::ReadError::None);
        EXPECT_EQ(listing.members.size(), c.members);
        for (const arj::Member& member : listing.members) {
            SCOPED_TRACE(member.name);
            arj::Extraction extraction = arj::ExtractMember(*source, member);
            EXPECT_EQ(extraction.outcome, ExtractOutcome::Extracted);
            EXPECT_EQ(extraction.bytes.size(), member.originalSize);
        }
    }
}

// The name lookup gives NoSuchMember for this archive, so the member is taken by its index in the
// listing. That shows the refusal comes from the folder in its name and not from its data.
TEST(ArjFixtures, FolderMemberDecodesButIsNotTheDescription) {
    SKIP_WITHOUT_FIXTURES();
    std::optional<archive::FileSource> source = OpenFixture("ARJSUB");
    ASSERT_TRUE(source);
    arj::Listing listing = arj::ListMembers(*source);
    ASSERT_EQ(listing.members.size(), 2u);
    // The folder stays part of the member's name, with a slash between the two; the root name
    // match relies on this to tell such a member from a root one.
    EXPECT_EQ(listing.members[1].name, "HEXAGRID/FILE_ID.DIZ");
    EXPECT_EQ(arj::ExtractMember(*source, listing.members[1]).bytes,
              ReadFileBytes(FixtureDir / "ARJSUB.diz.namepart"));
}

TEST(ArjFixtures, GarbledMembersAndArchiveComment) {
    SKIP_WITHOUT_FIXTURES();
    std::optional<archive::FileSource> garbled = OpenFixture("ARJGARB");
    ASSERT_TRUE(garbled);
    // Garbling covers the data and not the headers, so the listing still finds both members and
    // only their extraction is refused.
    arj::Listing listing = arj::ListMembers(*garbled);
    ASSERT_EQ(listing.members.size(), 2u);
    for (const arj::Member& member : listing.members)
        EXPECT_EQ(arj::ExtractMember(*garbled, member).outcome, ExtractOutcome::Encrypted);

    std::optional<archive::FileSource> commented = OpenFixture("ARJ241CM");
    ASSERT_TRUE(commented);
    // The comment can be read as soon as the walker is constructed, before it is moved to any
    // member.
    arj::ArchiveWalker walker(*commented);
    EXPECT_EQ(walker.Comment().size(), 129u);
}

}  // namespace
