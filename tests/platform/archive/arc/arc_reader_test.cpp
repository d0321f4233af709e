// The ARC header walk and the search for the description, on archives written field by field:
// what is a member at the root, what is not an archive, and how damage is reported.
#include "platform/archive/arc/arc_reader.h"

#include <gtest/gtest.h>

#include "platform/archive/arc/arc_builder.h"
#include "platform/archive/arc/arc_extract.h"
#include "platform/archive/archive_engine.h"

namespace {

using arctest::Bytes;
using arctest::Entry;

using archivetest::Text;

const Bytes Diz = Text("A description\r\n");

Entry Stored(std::string name, const Bytes& bytes = Diz) {
    return {std::move(name), 2, bytes, bytes};
}

ExtractOutcome Extract(const Bytes& archive, Bytes* bytes = nullptr) {
    archive::Extraction extraction =
        arc::ExtractRootMember(archive::SpanSource(archive), "FILE_ID.DIZ");
    if (bytes != nullptr) *bytes = extraction.bytes;
    return extraction.outcome;
}

TEST(ArcReader, FindsTheDescriptionAtTheRootInAnyCase) {
    for (const char* name : {"FILE_ID.DIZ", "file_id.diz", "File_Id.Diz"}) {
        SCOPED_TRACE(name);
        Bytes got;
        EXPECT_EQ(Extract(arctest::Archive({Stored("README.TXT"), Stored(name)}), &got),
                  ExtractOutcome::Extracted);
        EXPECT_EQ(got, Diz);
    }
    // The oldest header, without the original size.
    EXPECT_EQ(Extract(arctest::Archive({{"FILE_ID.DIZ", 1, Diz, Diz}})), ExtractOutcome::Extracted);
}

TEST(ArcReader, OnlyAMemberAtTheRootIsTheDescription) {
    struct Case {
        const char* what;
        Bytes archive;
        ExtractOutcome outcome;
    };
    Entry folder = Stored("FILE_ID.DIZ", arctest::Archive({Stored("FILE_ID.DIZ")}));
    folder.method = 30;
    Entry info = Stored("FILE_ID.DIZ");
    info.method = 20;
    Entry unknown = Stored("FILE_ID.DIZ");
    unknown.method = 12;
    Entry badCrc = Stored("FILE_ID.DIZ");
    badCrc.original = Text("something else");
    badCrc.original.resize(Diz.size());
    const Case cases[] = {
        {"empty archive", {0x1A, 0x00}, ExtractOutcome::NoSuchMember},
        {"in a path", arctest::Archive({Stored("X\\FILE_ID.DIZ")}), ExtractOutcome::NoSuchMember},
        {"a folder of that name", arctest::Archive({folder}), ExtractOutcome::NoSuchMember},
        {"an information entry", arctest::Archive({info}), ExtractOutcome::NoSuchMember},
        {"a folder before the member", arctest::Archive({folder, Stored("FILE_ID.DIZ")}),
         ExtractOutcome::Extracted},
        {"an unknown method", arctest::Archive({unknown}), ExtractOutcome::UnsupportedMethod},
        {"a CRC that does not match", arctest::Archive({badCrc}), ExtractOutcome::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Extract(c.archive), c.outcome);
    }
}

// PAK's records after the end header: remarks never give a description, and a folder record
// takes its member off the root.
TEST(ArcReader, PakRecordsAfterTheEnd) {
    using arctest::PakRecord;
    const Bytes other = Text("Another description\r\n");
    const Bytes twoDescriptions = arctest::Archive(
        {Stored("README.TXT"), Stored("FILE_ID.DIZ"), Stored("FILE_ID.DIZ", other)});
    auto with = [](Bytes archive, std::initializer_list<Bytes> records) {
        for (const Bytes& record : records)
            archive.insert(archive.end(), record.begin(), record.end());
        return archive;
    };
    Bytes cutRecord = PakRecord(2, 2, "DOCS\\");
    cutRecord.pop_back();
    struct Case {
        const char* what;
        Bytes archive;
        ExtractOutcome outcome;
        Bytes bytes;
    };
    const Case cases[] = {
        {"remarks",
         with(twoDescriptions, {PakRecord(1, 0, "Archive remark"), PakRecord(1, 2, "Its remark"),
                                arctest::PakRecordsEnd}),
         ExtractOutcome::Extracted, Diz},
        {"a remark but no description",
         with(arctest::Archive({Stored("README.TXT")}),
              {PakRecord(1, 0, "FILE_ID.DIZ"), arctest::PakRecordsEnd}),
         ExtractOutcome::NoSuchMember,
         {}},
        {"the first in a folder",
         with(twoDescriptions, {PakRecord(2, 2, "DOCS\\"), arctest::PakRecordsEnd}),
         ExtractOutcome::Extracted, other},
        {"both in folders",
         with(twoDescriptions, {PakRecord(2, 2, "DOCS\\"), PakRecord(2, 3, "A\\B\\")}),
         ExtractOutcome::NoSuchMember,
         {}},
        {"a folder of the root",
         with(twoDescriptions, {PakRecord(2, 2, "\\"), arctest::PakRecordsEnd}),
         ExtractOutcome::Extracted, Diz},
        {"another member in a folder", with(twoDescriptions, {PakRecord(2, 1, "DOCS\\")}),
         ExtractOutcome::Extracted, Diz},
        {"a folder after other records",
         with(twoDescriptions,
              {PakRecord(3, 0, "envelope"), PakRecord(9, 1, "?"), PakRecord(2, 2, "DOCS\\")}),
         ExtractOutcome::Extracted, other},
        {"a folder record cut short", with(twoDescriptions, {cutRecord}), ExtractOutcome::Extracted,
         Diz},
        {"other bytes after the end",
         with(twoDescriptions, {Text("PK\xAA\x55"), PakRecord(2, 2, "DOCS\\")}),
         ExtractOutcome::Extracted, Diz},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes got;
        EXPECT_EQ(Extract(c.archive, &got), c.outcome);
        EXPECT_EQ(got, c.bytes);
    }
    const arc::Listing listing = arc::ListMembers(archive::SpanSource(cases[2].archive));
    ASSERT_EQ(listing.members.size(), 3u);
    EXPECT_EQ(listing.members[1].folder, "DOCS\\");
    EXPECT_EQ(listing.members[2].folder, "");
}

TEST(ArcReader, DamageAndOtherFilesAreToldApart) {
    const Bytes good = arctest::Archive({Stored("README.TXT"), Stored("FILE_ID.DIZ")});
    const std::size_t second = 29 + Diz.size();  // where the second header starts
    struct Case {
        const char* what;
        Bytes archive;
        arc::ReadError walk;
        ExtractOutcome outcome;
    };
    Bytes cutHeader(good.begin(), good.begin() + second + 20);
    Bytes cutData(good.begin(), good.end() - 5);
    Bytes noEnd(good.begin(), good.end() - 2);
    Bytes noMarker = good;
    noMarker[second] = 0x1B;
    const Case cases[] = {
        {"empty file", {}, arc::ReadError::NotArc, ExtractOutcome::NotAnArchive},
        {"a marker alone", {0x1A}, arc::ReadError::NotArc, ExtractOutcome::NotAnArchive},
        {"a ZIP", Text("PK\x03\x04 and more"), arc::ReadError::NotArc,
         ExtractOutcome::NotAnArchive},
        {"a method no archiver wrote",
         {0x1A, 0x40, 0, 0},
         arc::ReadError::NotArc,
         ExtractOutcome::NotAnArchive},
        {"second header cut short", cutHeader, arc::ReadError::Truncated, ExtractOutcome::Corrupt},
        {"packed data cut short", cutData, arc::ReadError::Truncated, ExtractOutcome::Corrupt},
        {"no marker at the second header", noMarker, arc::ReadError::BadHeader,
         ExtractOutcome::Corrupt},
        {"no end header", noEnd, arc::ReadError::Truncated, ExtractOutcome::Extracted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(arc::ListMembers(archive::SpanSource(c.archive)).error, c.walk);
        EXPECT_EQ(Extract(c.archive), c.outcome);
    }
}

TEST(ArcReader, BidsOnAFirstHeaderOnly) {
    const Bytes archive = arctest::Archive({Stored("FILE_ID.DIZ")});
    EXPECT_GT(arc::ArcBid(archive), arc::ArcBid(std::span(archive).first(2)));
    EXPECT_GT(arc::ArcBid(std::span(archive).first(2)), 0);
    Bytes pak = archive;
    pak[1] = 11;  // distilled
    EXPECT_EQ(arc::ArcBid(pak), arc::ArcBid(archive));
    Bytes noName = archive;
    noName[2] = 0;
    Bytes blank = archive;
    blank[3] = ' ';
    for (const Bytes& other :
         {Bytes{0x1A, 0x00}, Bytes{0x1A, 0x40}, Text("PK\x03\x04"), noName, blank, Bytes{}}) {
        EXPECT_EQ(arc::ArcBid(other), 0);
    }
}

}  // namespace
