// The header walk on archives built here field by field, correct and then broken one way at a
// time: each case names the one fault it holds and the exact result it must give.
#include "platform/archive/arj/arj_reader.h"

#include <gtest/gtest.h>
#include <string>

#include "platform/archive/archive_engine.h"
#include "platform/archive/arj/arj_builder.h"
#include "platform/archive/arj/arj_extract.h"

namespace {

using arj::ReadError;
using namespace arjtest;

// 14 bytes long; the cut and size cases below count on the data being longer than the few bytes
// they take away.
const Bytes Diz = Text("HEXAGRID 1.0\r\n");

// Looks up and decodes the description in memory, without a file. The source only views the bytes,
// so the archive has to live until the call returns.
arj::Extraction Extract(const Bytes& archive) {
    return arj::ExtractRootMember(archive::SpanSource(archive), "FILE_ID.DIZ");
}

// Each archive is judged twice: by extracting the description, which stops at the first match, and
// by listing all members. The two can disagree. A wrong data CRC makes the extraction Corrupt
// while the walk reports None, because the walk steps over packed data without checking it.
TEST(ArjReader, OneFaultAtATime) {
    struct Case {
        const char* what;
        Bytes archive;
        ExtractOutcome outcome;
        ReadError walkError;
    };
    const Bytes good = Stored("FILE_ID.DIZ", Diz);
    // An intact member in front of the fault shows that the walk got past the main header, so the
    // result must be Corrupt and not NotAnArchive.
    const Bytes before = Stored("README.TXT", Text("read me"));
    // Loses the end header and the last 3 bytes of the description, so 11 of its 14 data bytes
    // remain while its header still promises 14.
    Bytes cutData = Archive({Stored("FILE_ID.DIZ", Diz)});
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
        {"no signature at all", Text("PK\x03\x04 not this kind"), ExtractOutcome::NotAnArchive,
         ReadError::NotArj},
        {"main header CRC wrong", Cat({MainHeader(1), good, End}), ExtractOutcome::NotAnArchive,
         ReadError::NotArj},
        {"no member", Archive({}), ExtractOutcome::NoSuchMember, ReadError::None},
        {"no end header", Cat({MainHeader(), before}), ExtractOutcome::Corrupt,
         ReadError::Truncated},
        {"member header CRC wrong",
         Archive({before, Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.basicCrcDelta = 1; })}),
         ExtractOutcome::Corrupt, ReadError::BadHeaderCrc},
        {"extended header CRC wrong",
         Archive({Stored("FILE_ID.DIZ", Diz,
                         [](Header& h) {
                             h.extended = Text("UNIX");
                             h.extendedCrcDelta = 1;
                         })}),
         ExtractOutcome::Corrupt, ReadError::BadHeaderCrc},
        {"header size over 2600",
         Archive({Stored("FILE_ID.DIZ", Diz,
                         [](Header& h) {
                             // The delta is added to the true size of 43, so the header claims
                             // 2601 bytes, one over the limit. In the next case 43 + 2000 = 2043
                             // is within the limit and fails only because the input ends first.
                             // With -2 the claim is 41, which leaves out both NULs, and the CRC is
                             // then read from the wrong place.
                             h.sizeDelta = 2601 - 43; /* 43: 30, the name, 2 NULs */
                         })}),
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
        {"garbled",
         Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.flags = arj::FlagGarbled; })}),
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
         Archive(
             {Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.originalSize = MaxMemberSize + 1; })}),
         ExtractOutcome::TooLarge, ReadError::None},
        {"damage after the match does not matter", Cat({MainHeader(), good, Text("garbage")}),
         ExtractOutcome::Extracted, ReadError::BadHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arj::Extraction extraction = Extract(c.archive);
        EXPECT_EQ(extraction.outcome, c.outcome);
        // A failure must hand back no bytes at all, not even the part decoded before the fault was
        // noticed.
        EXPECT_EQ(extraction.bytes, c.outcome == ExtractOutcome::Extracted ? Diz : Bytes{});
        // The listing goes on past the description, so garbage behind it gives BadHeader here
        // although the extraction succeeded.
        EXPECT_EQ(arj::ListMembers(archive::SpanSource(c.archive)).error, c.walkError);
    }
}

// Every false start fails a different check: the size limit, the header CRC or the header type.
// The search must take up again after each one instead of giving up at the first signature it
// meets.
TEST(ArjReader, DataBeforeTheArchiveIsSkippedPastFalseSignatures) {
    Bytes stub = Text("MZ self-extractor stub ");
    Bytes tooBig = {0x60, 0xEA, 0x00, 0x20};  // size 8192, over the limit
    Header wrongCrc;
    // Right in type and size, so the CRC is the only thing that can reject it.
    wrongCrc.fileType = arj::TypeMain;
    wrongCrc.basicCrcDelta = 1;
    Header notMain;  // whole and valid, but a file header
    notMain.name = "X";
    // The stub text is put between the candidates as well, so the search has to pass over plain
    // bytes again before it reaches the next signature.
    Bytes archive = Cat({stub, tooBig, stub, Encode(wrongCrc), stub, Encode(notMain), stub,
                         Archive({Stored("FILE_ID.DIZ", Diz)})});
    arj::Extraction extraction = Extract(archive);
    EXPECT_EQ(extraction.outcome, ExtractOutcome::Extracted);
    EXPECT_EQ(extraction.bytes, Diz);
}

// The data in front is read in chunks of 16 KiB: a main header is found wherever it starts
// relative to a chunk's end, as long as its signature lies in the first 2 MiB.
TEST(ArjReader, MainHeaderIsFoundAcrossChunksWithinTwoMebibytes) {
    // Chunk is 16384 bytes and Limit is 2097152. The sizes are written out here, so the cases have
    // to be changed along with the search if its chunk or its limit changes.
    constexpr std::size_t Chunk = 16 << 10, Limit = 2 << 20;
    struct Case {
        std::size_t before;
        ExtractOutcome outcome;
    };
    // The count of bytes in front is also the offset of the signature. At Chunk - 34 the
    // signature, the size field and the 30-byte fixed part (2 + 2 + 30) end exactly with the
    // chunk, and at Chunk - 33 one byte spills over. At Chunk - 1 the signature itself is split.
    // At Limit - 2 its two bytes are the last ones within the limit; at Limit - 1 the second lies
    // outside and the archive is not found.
    const Case cases[] = {
        {Chunk - 40, ExtractOutcome::Extracted},    {Chunk - 34, ExtractOutcome::Extracted},
        {Chunk - 33, ExtractOutcome::Extracted},    {Chunk - 2, ExtractOutcome::Extracted},
        {Chunk - 1, ExtractOutcome::Extracted},     {Chunk, ExtractOutcome::Extracted},
        {3 * Chunk + 7, ExtractOutcome::Extracted}, {Limit - 2, ExtractOutcome::Extracted},
        {Limit - 1, ExtractOutcome::NotAnArchive},  {Limit, ExtractOutcome::NotAnArchive},
    };
    const Bytes archive = Archive({Stored("FILE_ID.DIZ", Diz)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // The filler contains no 0x60, the first byte of the signature, so no false candidate can
        // turn up in it.
        Bytes bytes(c.before, 'x');
        bytes.insert(bytes.end(), archive.begin(), archive.end());
        arj::Extraction extraction = Extract(bytes);
        EXPECT_EQ(extraction.outcome, c.outcome);
        EXPECT_EQ(extraction.bytes, c.outcome == ExtractOutcome::Extracted ? Diz : Bytes{});
    }
}

// A name counts only if it is the full name of a file in the root: folders with either separator,
// longer names and directory entries are passed over. The first one that counts decides the
// result, even when it cannot be decoded and a good one follows.
TEST(ArjReader, OnlyAWholeRootNameMatchesIgnoringCase) {
    struct Case {
        const char* what;
        Bytes archive;
        ExtractOutcome outcome;
        // Kept per case because the expected text differs: with two root matches it must be
        // "first", which shows that neither the folder member before it nor the later match was
        // taken.
        Bytes bytes;
    };
    // Turns a member into a directory entry while its name stays a perfect match, so only the type
    // can rule it out.
    auto dir = [](Header& h) { h.fileType = 3; };
    const Case cases[] = {
        {"lower case", Archive({Stored("file_id.diz", Diz)}), ExtractOutcome::Extracted, Diz},
        {"slash folder",
         Archive({Stored("HEXAGRID/FILE_ID.DIZ", Diz)}),
         ExtractOutcome::NoSuchMember,
         {}},
        {"backslash folder",
         Archive({Stored("HEXAGRID\\FILE_ID.DIZ", Diz)}),
         ExtractOutcome::NoSuchMember,
         {}},
        {"longer name",
         Archive({Stored("FILE_ID.DIZ.BAK", Diz)}),
         ExtractOutcome::NoSuchMember,
         {}},
        {"a directory of that name",
         Archive({Stored("FILE_ID.DIZ", {}, dir)}),
         ExtractOutcome::NoSuchMember,
         {}},
        {"first of two root matches",
         Archive({Stored("SUB/FILE_ID.DIZ", Text("sub")), Stored("File_Id.Diz", Text("first")),
                  Stored("FILE_ID.DIZ", Text("second"))}),
         ExtractOutcome::Extracted, Text("first")},
        {"a garbled first match hides a later one",
         Archive({Stored("FILE_ID.DIZ", Diz, [](Header& h) { h.flags = arj::FlagGarbled; }),
                  Stored("FILE_ID.DIZ", Diz)}),
         ExtractOutcome::Encrypted,
         {}},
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
    Bytes archive =
        Archive({Stored("README.TXT", Text("read me first")), Stored("FILE_ID.DIZ", Diz)});
    // The offset just behind the description's data, where the end header starts.
    std::size_t dizEnd = archive.size() - End.size();
    // Stops one byte short of the whole archive, so each input lacks at least the last byte of the
    // end header.
    for (std::size_t size = 0; size < archive.size(); ++size) {
        SCOPED_TRACE(size);
        Bytes cut(archive.data(), archive.data() + size);
        ExtractOutcome outcome = Extract(cut).outcome;
        // Three ranges follow. Once the description's data is whole it is extracted, as the lookup
        // does not need the end header. With less than the main header nothing is recognised as an
        // archive. Anything between is Corrupt, even a cut exactly between the two members: the
        // end header is missing there, so the walk cannot claim that the description does not
        // exist.
        if (size >= dizEnd)
            EXPECT_EQ(outcome, ExtractOutcome::Extracted);
        else if (size < MainHeader().size())
            EXPECT_EQ(outcome, ExtractOutcome::NotAnArchive);
        else
            EXPECT_EQ(outcome, ExtractOutcome::Corrupt);
    }
}

}  // namespace
