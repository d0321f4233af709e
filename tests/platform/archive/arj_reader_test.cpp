// The header walk on archives built here field by field, correct and then broken one way at a
// time: each case names the one fault it holds and the exact result it must give.
#include <gtest/gtest.h>

#include <string>

#include "platform/archive/archive_engine.h"
#include "platform/archive/arj_extract.h"
#include "platform/archive/arj_reader.h"
#include "platform/archive/crc32.h"

namespace {

using arj::ReadError;
using Bytes = std::vector<std::uint8_t>;

// Low byte first, with bits above 16 dropped: 0xEA60 is written as 60 EA.
void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The low half goes first, so the four bytes are little-endian as a whole: 0x21C95D57 becomes 57
// 5D C9 21.
void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The defaults describe an intact, stored file member, so a test sets just the field it wants to
// break. Stored fills in the name, the sizes and the data CRC; the deltas falsify what Encode
// would otherwise compute correctly.
struct Header {
    std::uint8_t fileType = arj::TypeBinary;
    std::uint8_t flags = 0;
    std::uint8_t method = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t originalSize = 0;
    std::uint32_t crc = 0;
    std::string name;
    std::string comment;
    // Length of the fixed part, counting this byte itself; the name starts right after it.
    std::uint8_t firstSize = 30;
    bool terminateName = true;
    Bytes extended;          // one extended header when not empty
    int basicCrcDelta = 0;     // added to the stored basic header CRC
    int extendedCrcDelta = 0;  // added to the stored extended header CRC
    int sizeDelta = 0;         // added to the stored basic header size
};

// Writes signature, size, basic header, its CRC, an optional extended header and the closing zero
// size. The deltas alter stored numbers but not the bytes they describe, which keeps a case to a
// single fault.
Bytes Encode(const Header& h) {
    Bytes basic = {h.firstSize, 11, 1, 0, h.flags, h.method, h.fileType, 0};
    Put32(basic, 0x21C95D57);  // a DOS time stamp
    Put32(basic, h.packedSize);
    Put32(basic, h.originalSize);
    Put32(basic, h.crc);
    // The fields above take 8 + 16 = 24 bytes, and zeros fill the rest: 6 for a fixed part of 30,
    // 22 for one of 46. The maximum keeps a smaller firstSize from cutting fields off.
    basic.resize(std::max<std::size_t>(h.firstSize, basic.size()), 0);
    basic.insert(basic.end(), h.name.begin(), h.name.end());
    // Without termination the comment is left out as well, so no NUL follows the name inside the
    // header.
    if (h.terminateName) {
        basic.push_back(0);
        basic.insert(basic.end(), h.comment.begin(), h.comment.end());
        basic.push_back(0);
    }
    Bytes out = {0x60, 0xEA};
    // The sum is signed so that a negative delta works: a 43-byte header with a delta of -2 is
    // stored as 41. The reader then checks a shorter range and takes the CRC from the wrong place.
    Put16(out, static_cast<std::uint32_t>(static_cast<int>(basic.size()) + h.sizeDelta));
    out.insert(out.end(), basic.begin(), basic.end());
    // The CRC covers the basic header alone, not the signature or the size. It is computed after
    // all field changes, so a case that alters a field still has a matching CRC.
    Put32(out, Crc32(basic) + h.basicCrcDelta);
    // An extended header has its own size and CRC, so extendedCrcDelta has no effect while
    // extended is empty.
    if (!h.extended.empty()) {
        Put16(out, static_cast<std::uint32_t>(h.extended.size()));
        out.insert(out.end(), h.extended.begin(), h.extended.end());
        Put32(out, Crc32(h.extended) + h.extendedCrcDelta);
    }
    // A size of zero ends the extended headers and is written even when there are none. Member
    // data starts right after it.
    Put16(out, 0);
    return out;
}

// With the 8-character name this takes 4 + 44 + 4 + 2 = 54 bytes. A nonzero crcDelta gives a main
// header that must not be accepted.
Bytes MainHeader(int crcDelta = 0) {
    Header h;
    h.basicCrcDelta = crcDelta;
    h.fileType = arj::TypeMain;
    h.name = "TEST.ARJ";
    h.firstSize = 34;
    return Encode(h);
}

// A signature followed by a basic header size of zero marks the end of the archive.
const Bytes End = {0x60, 0xEA, 0, 0};
const Bytes Diz = Text("HEXAGRID 1.0\r\n");

// A stored member holding content; adjust changes the header before it is encoded.
Bytes Stored(std::string name, const Bytes& content, void (*adjust)(Header&) = nullptr) {
    Header h;
    h.name = std::move(name);
    h.packedSize = h.originalSize = static_cast<std::uint32_t>(content.size());
    h.crc = Crc32(content);
    // The hook runs after sizes and CRC are set, so it can falsify them, and before encoding, so
    // the header CRC matches its change. The content itself is appended unaltered.
    if (adjust) adjust(h);
    return Cat({Encode(h), content});
}

arj::Extraction Extract(const Bytes& archive) {
    return arj::ExtractRootMember(arj::SpanSource(archive), "FILE_ID.DIZ");
}

// Frames the members with a valid main header and the end header. Cases that need either one
// broken or absent join the parts with Cat instead.
Bytes Archive(std::initializer_list<Bytes> members) {
    Bytes out = MainHeader();
    for (const Bytes& m : members) out.insert(out.end(), m.begin(), m.end());
    return Cat({out, End});
}

// The two expectations differ because extraction may stop at the match while the listing walks on.
// A wrong data CRC spoils the outcome but not the walk; garbage after the match does the reverse.
struct Case {
    const char* what;
    Bytes archive;
    ExtractOutcome outcome;
    ReadError walkError;
};

TEST(ArjReader, OneFaultAtATime) {
    const Bytes good = Stored("FILE_ID.DIZ", Diz);
    const Bytes before = Stored("README.TXT", Text("read me"));
    Bytes cutData = Archive({Stored("FILE_ID.DIZ", Diz)});
    // Drops the end header and the last 3 of the 14 content bytes, so the header promises more
    // packed data than remains.
    cutData.resize(cutData.size() - End.size() - 3);
    const Case cases[] = {
        {"well formed", Archive({before, good}), ExtractOutcome::Extracted, ReadError::None},
        {"an extended header is checked and skipped",
         Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.extended = Text("UNIX"); })}),
         ExtractOutcome::Extracted, ReadError::None},
        {"a later, longer fixed part",
         Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.firstSize = 46; })}),
         ExtractOutcome::Extracted, ReadError::None},
        {"empty input", {}, ExtractOutcome::NotAnArchive, ReadError::NotArj},
        {"no signature at all", Text("PK\x03\x04 not this kind"), ExtractOutcome::NotAnArchive, ReadError::NotArj},
        {"main header CRC wrong", Cat({MainHeader(1), good, End}), ExtractOutcome::NotAnArchive, ReadError::NotArj},
        {"no member", Archive({}), ExtractOutcome::NoSuchMember, ReadError::None},
        {"no end header", Cat({MainHeader(), before}), ExtractOutcome::Corrupt, ReadError::Truncated},
        {"member header CRC wrong",
         Archive({before, Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.basicCrcDelta = 1; })}),
         ExtractOutcome::Corrupt, ReadError::BadHeaderCrc},
        {"extended header CRC wrong", Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) {
             // The extended header must exist for its CRC to be written at all; the basic header
             // stays valid, so the error can come from the extended one alone.
             h.extended = Text("UNIX");
             h.extendedCrcDelta = 1;
         })}),
         ExtractOutcome::Corrupt, ReadError::BadHeaderCrc},
        {"header size over 2600",
         Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.sizeDelta = 2601 - 43; /* 43: 30, the name, 2 NULs */ })}),
         ExtractOutcome::Corrupt, ReadError::BadHeader},
        {"header size past the end",
         Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.sizeDelta = 2000; })}),
         ExtractOutcome::Corrupt, ReadError::Truncated},
        {"header size short of the name's end",
         Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.sizeDelta = -2; })}),
         ExtractOutcome::Corrupt, ReadError::BadHeaderCrc},
        {"fixed part under 30 bytes",
         Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.firstSize = 29; })}),
         ExtractOutcome::Corrupt, ReadError::BadHeader},
        {"name without its NUL",
         Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.terminateName = false; })}),
         ExtractOutcome::Corrupt, ReadError::BadHeader},
        {"packed data cut short", cutData, ExtractOutcome::Corrupt, ReadError::Truncated},
        {"data CRC wrong", Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.crc ^= 1; })}),
         ExtractOutcome::Corrupt, ReadError::None},
        {"original size over the packed size",
         Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.originalSize += 1; })}),
         ExtractOutcome::Corrupt, ReadError::None},
        {"garbled", Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.flags = arj::FlagGarbled; })}),
         ExtractOutcome::Encrypted, ReadError::None},
        {"continued in the next volume",
         Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.flags = arj::FlagVolume; })}),
         ExtractOutcome::UnsupportedMethod, ReadError::None},
        {"started in the previous volume",
         Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.flags = arj::FlagExtFile; })}),
         ExtractOutcome::UnsupportedMethod, ReadError::None},
        {"method 7", Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.method = 7; })}),
         ExtractOutcome::UnsupportedMethod, ReadError::None},
        {"original size over the cap",
         Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.originalSize = MaxMemberSize + 1; })}),
         ExtractOutcome::TooLarge, ReadError::None},
        {"damage after the match does not matter", Cat({MainHeader(), good, Text("garbage")}),
         ExtractOutcome::Extracted, ReadError::BadHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arj::Extraction extraction = Extract(c.archive);
        EXPECT_EQ(extraction.outcome, c.outcome);
        // An outcome other than Extracted must hand out no bytes, not even partly decoded ones.
        EXPECT_EQ(extraction.bytes, c.outcome == ExtractOutcome::Extracted ? Diz : Bytes{});
        EXPECT_EQ(arj::ListMembers(arj::SpanSource(c.archive)).error, c.walkError);
    }
}

// Each decoy starts with a real signature and fails for a different reason: its size, its CRC or
// its file type. The search has to go on after each one until it reaches the valid main header.
TEST(ArjReader, DataBeforeTheArchiveIsSkippedPastFalseSignatures) {
    Bytes stub = Text("MZ self-extractor stub ");
    // The size bytes are little-endian, so 00 20 is 0x2000, well above the limit of 2600.
    Bytes tooBig = {0x60, 0xEA, 0x00, 0x20};  // size 8192, over the limit
    Header wrongCrc;
    wrongCrc.fileType = arj::TypeMain;
    wrongCrc.basicCrcDelta = 1;
    Header notMain;  // whole and valid, but a file header
    notMain.name = "X";
    // Plain stub text separates the decoys, so the next signature does not directly follow the
    // rejected one.
    Bytes archive = Cat({stub, tooBig, stub, Encode(wrongCrc), stub, Encode(notMain), stub,
                         Archive({Stored("FILE_ID.DIZ", Diz)})});
    arj::Extraction extraction = Extract(archive);
    EXPECT_EQ(extraction.outcome, ExtractOutcome::Extracted);
    EXPECT_EQ(extraction.bytes, Diz);
}

TEST(ArjReader, OnlyAWholeRootNameMatchesIgnoringCase) {
    // Hides the outer Case: here the expected bytes matter, since they tell which of several
    // members was taken, and the walk error is not checked.
    struct Case {
        const char* what;
        Bytes archive;
        ExtractOutcome outcome;
        Bytes bytes;
    };
    // It captures nothing, so it converts to the plain function pointer that Stored takes.
    auto dir = [](Header& h) { h.fileType = 3; };
    const Case cases[] = {
        {"lower case", Archive({Stored("file_id.diz", Diz)}), ExtractOutcome::Extracted, Diz},
        {"slash folder", Archive({Stored("HEXAGRID/FILE_ID.DIZ", Diz)}), ExtractOutcome::NoSuchMember, {}},
        {"backslash folder", Archive({Stored("HEXAGRID\\FILE_ID.DIZ", Diz)}), ExtractOutcome::NoSuchMember, {}},
        {"longer name", Archive({Stored("FILE_ID.DIZ.BAK", Diz)}), ExtractOutcome::NoSuchMember, {}},
        {"a directory of that name", Archive({Stored("FILE_ID.DIZ", {}, dir)}), ExtractOutcome::NoSuchMember, {}},
        {"first of two root matches",
         Archive({Stored("SUB/FILE_ID.DIZ", Text("sub")), Stored("File_Id.Diz", Text("first")),
                  Stored("FILE_ID.DIZ", Text("second"))}),
         ExtractOutcome::Extracted, Text("first")},
        {"a garbled first match hides a later one",
         Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.flags = arj::FlagGarbled; }),
                  Stored("FILE_ID.DIZ", Diz)}),
         ExtractOutcome::Encrypted, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arj::Extraction extraction = Extract(c.archive);
        EXPECT_EQ(extraction.outcome, c.outcome);
        EXPECT_EQ(extraction.bytes, c.bytes);
    }
}

// An interrupted download, cut at every length: never more than the whole archive gives.
TEST(ArjReader, CutAtEveryLength) {
    // A member stands before the wanted one, so cuts also fall inside data that extraction has to
    // pass over. The parts take 54, 65, 67 and 4 bytes, 190 in all.
    Bytes archive = Archive({Stored("README.TXT", Text("read me first")), Stored("FILE_ID.DIZ", Diz)});
    // The end of the wanted member's data, here 186; from this length on the end header is not
    // needed.
    std::size_t dizEnd = archive.size() - End.size();
    for (std::size_t size = 0; size < archive.size(); ++size) {
        SCOPED_TRACE(size);
        Bytes cut(archive.begin(), archive.begin() + size);
        ExtractOutcome outcome = Extract(cut).outcome;
        // Lengths 0 to 53 lack a whole main header, 54 to 185 are corrupt and 186 to 189 succeed.
        // A cut exactly between members, at 54 or 119, is corrupt too and not a missing member,
        // because no end header was seen.
        if (size >= dizEnd)
            EXPECT_EQ(outcome, ExtractOutcome::Extracted);
        else if (size < MainHeader().size())
            EXPECT_EQ(outcome, ExtractOutcome::NotAnArchive);
        else
            EXPECT_EQ(outcome, ExtractOutcome::Corrupt);
    }
}

}  // namespace
