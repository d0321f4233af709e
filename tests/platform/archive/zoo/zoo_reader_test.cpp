// The ZOO chain of entries and the search for the description, on archives written field by
// field, and the decoders on hand-made streams in hex with their exact errors.
#include "platform/archive/zoo/zoo_reader.h"

#include <gtest/gtest.h>

#include "platform/archive/archive_engine.h"
#include "platform/archive/archive_test_bytes.h"
#include "platform/archive/decode_error_print.h"
#include "platform/archive/zoo/zoo_builder.h"
#include "platform/archive/zoo/zoo_decode.h"
#include "platform/archive/zoo/zoo_extract.h"

namespace {

using archivetest::Hex;

using zootest::Bytes;
using zootest::Entry;

using archivetest::Text;

const Bytes Diz = Text("A description\r\n");

Entry Stored(std::string name, const Bytes& bytes = Diz) {
    return {std::move(name), 0, bytes, bytes, false, false, "", ""};
}
Entry Extended(std::string longName, std::string folder) {
    Entry e = Stored("FILE_ID.DIZ");
    e.extended = true;
    e.longName = std::move(longName);
    e.folder = std::move(folder);
    return e;
}

ExtractOutcome Extract(const Bytes& archive, Bytes* bytes = nullptr) {
    archive::Extraction extraction =
        zoo::ExtractRootMember(archive::SpanSource(archive), "FILE_ID.DIZ");
    if (bytes != nullptr) *bytes = extraction.bytes;
    return extraction.outcome;
}

TEST(ZooReader, WhichEntryIsTheDescription) {
    Entry deleted = Stored("FILE_ID.DIZ", Text("old one"));
    deleted.deleted = true;
    Entry unknown = Stored("FILE_ID.DIZ");
    unknown.method = 3;
    Entry badCrc = Stored("FILE_ID.DIZ");
    badCrc.original = Text("something else");
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        ExtractOutcome outcome;
    };
    const Case cases[] = {
        {"stored, lower case",
         {Stored("README.TXT"), Stored("file_id.diz")},
         ExtractOutcome::Extracted},
        {"no entries", {}, ExtractOutcome::NoSuchMember},
        {"deleted, then a live one", {deleted, Stored("FILE_ID.DIZ")}, ExtractOutcome::Extracted},
        {"deleted only", {deleted}, ExtractOutcome::NoSuchMember},
        {"long name at the root", {Extended("File_Id.Diz", "")}, ExtractOutcome::Extracted},
        {"folder '.'", {Extended("FILE_ID.DIZ", ".")}, ExtractOutcome::Extracted},
        {"in a folder", {Extended("FILE_ID.DIZ", "sub")}, ExtractOutcome::NoSuchMember},
        {"long name is another file",
         {Extended("file_id.diz.bak", "")},
         ExtractOutcome::NoSuchMember},
        {"a method the engine does not know", {unknown}, ExtractOutcome::UnsupportedMethod},
        {"a CRC that does not match", {badCrc}, ExtractOutcome::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes got;
        EXPECT_EQ(Extract(zootest::Archive(c.entries), &got), c.outcome);
        if (c.outcome == ExtractOutcome::Extracted) {
            EXPECT_EQ(got, Diz);
        }
    }
}

TEST(ZooReader, DamageAndOtherFilesAreToldApart) {
    const Bytes good = zootest::Archive({Stored("README.TXT"), Stored("FILE_ID.DIZ")});
    const std::size_t second = 34 + 51 + Diz.size();  // where the second entry starts
    Bytes badTag = good;
    badTag[20] ^= 1;
    Bytes notText = good;
    notText[0] = 'X';
    Bytes cutEntry(good.begin(), good.begin() + second + 30);
    Bytes cutData(good.begin(), good.begin() + second + 51 + 3);
    Bytes loop = good;
    archivetest::Poke32(loop, second + 6, 34);  // the second entry's next is the first
    Bytes noTag = good;
    noTag[second] ^= 1;
    struct Case {
        const char* what;
        Bytes archive;
        zoo::ReadError walk;
        ExtractOutcome outcome;
    };
    const Case cases[] = {
        {"empty file", {}, zoo::ReadError::NotZoo, ExtractOutcome::NotAnArchive},
        {"no tag", badTag, zoo::ReadError::NotZoo, ExtractOutcome::NotAnArchive},
        {"no text", notText, zoo::ReadError::NotZoo, ExtractOutcome::NotAnArchive},
        {"second entry cut short", cutEntry, zoo::ReadError::Truncated, ExtractOutcome::Corrupt},
        {"packed data cut short", cutData, zoo::ReadError::Truncated, ExtractOutcome::Corrupt},
        {"a chain that runs back", loop, zoo::ReadError::BadHeader, ExtractOutcome::Corrupt},
        {"no tag at the second entry", noTag, zoo::ReadError::BadHeader, ExtractOutcome::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zoo::ListMembers(archive::SpanSource(c.archive)).error, c.walk);
        EXPECT_EQ(Extract(c.archive), c.outcome);
    }
}

TEST(ZooReader, BidsOnTheTextAndTheTag) {
    const Bytes archive = zootest::Archive({Stored("FILE_ID.DIZ")});
    EXPECT_GT(zoo::ZooBid(archive), 0);
    Bytes badMinus = archive;
    badMinus[28] ^= 1;
    EXPECT_GT(zoo::ZooBid(archive), zoo::ZooBid(badMinus));
    EXPECT_GT(zoo::ZooBid(badMinus), 0);
    Bytes badTag = archive;
    badTag[23] ^= 1;
    EXPECT_EQ(zoo::ZooBid(badTag), 0);
    EXPECT_EQ(zoo::ZooBid(std::span(archive).first(31)), 0);
}

TEST(ZooDecode, HandMadeStreams) {
    struct Case {
        const char* what;
        std::uint8_t method;
        const char* hex;
        std::uint32_t originalSize;
        DecodeError error;
        std::string expected;
    };
    // 9-bit codes from the lowest bit, one after the other: the clear 256, 'A' 0x41, 'B' 0x42,
    // the end 257.
    const Case cases[] = {
        {"stored", 0, "41 42", 2, DecodeError::None, "AB"},
        {"stored, data short", 0, "41", 2, DecodeError::Truncated, ""},
        {"lzw", 1, "00 83 08 09 08", 2, DecodeError::None, "AB"},
        {"lzw without the clear", 1, "41 84 04 04", 2, DecodeError::None, "AB"},
        {"lzw ends at its end code", 1, "41 84 04 04", 3, DecodeError::Truncated, ""},
        {"lzw past the size", 1, "41 84 04 04", 1, DecodeError::BadLength, ""},
        // 'A', then 259 while the next free code is 258.
        {"lzw code past the table", 1, "41 06 02", 2, DecodeError::BadData, ""},
        // 258 first, before any string was defined.
        {"lzw first code no byte", 1, "02 01", 1, DecodeError::BadData, ""},
        {"lh5, no data", 2, "", 1, DecodeError::Truncated, ""},
        {"no method 3", 3, "", 0, DecodeError::UnsupportedMethod, ""},
        {"over the cap", 0, "", MaxMemberSize + 1, DecodeError::TooLarge, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodeResult result = zoo::DecodeMember(c.method, Hex(c.hex), c.originalSize);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.bytes, Bytes(c.expected.begin(), c.expected.end()));
    }
}

}  // namespace
