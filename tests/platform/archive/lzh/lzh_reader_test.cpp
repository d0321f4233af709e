// The LHA container from archives built field by field: every header level, Amiga names, paths,
// self-extractors, and archives broken one way at a time.
#include <gtest/gtest.h>

#include "platform/archive/archive_formats.h"
#include "platform/archive/lzh/lzh_builder.h"
#include "platform/archive/lzh/lzh_extract.h"
#include "platform/archive/lzh/lzh_header.h"
#include "support/host_files.h"
#include "support/sample_data.h"

namespace {

using lzhtest::Bytes;
using lzhtest::Entry;

const Bytes Diz = SampleText(900, 11);

lzh::Extraction Description(const Bytes& bytes) {
    archive::SpanSource source(bytes);
    return lzh::ExtractRootMember(source, "file_id.diz");
}

TEST(LzhReader, EveryHeaderLevelGivesTheRootMember) {
    for (std::uint8_t level = 0; level <= 3; ++level) {
        SCOPED_TRACE(int{level});
        Bytes bytes = lzhtest::Archive(
            {lzhtest::Stored("README", SampleText(50, 2)), lzhtest::Stored("FILE_ID.DIZ", Diz)},
            level);
        lzh::Extraction extraction = Description(bytes);
        ASSERT_EQ(extraction.outcome, ExtractOutcome::Extracted);
        EXPECT_EQ(extraction.bytes, Diz);
        EXPECT_EQ(extraction.method, "-lh0-");
    }
}

TEST(LzhReader, OnlyAMemberAtTheRootCounts) {
    struct Case {
        const char* what;
        Entry entry;
        std::uint8_t level;
        bool found;
    };
    const Case cases[] = {
        {"DOS path", lzhtest::Stored("SUB\\FILE_ID.DIZ", Diz), 0, false},
        {"Unix path", lzhtest::Stored("sub/file_id.diz", Diz), 0, false},
        {"FF path", lzhtest::Stored("sub\xFF" "FILE_ID.DIZ", Diz), 0, false},
        {"directory header", Entry{"FILE_ID.DIZ", "-lh0-", Diz, Diz, "SUB", {}}, 1, false},
        {"level 2 directory", Entry{"FILE_ID.DIZ", "-lh0-", Diz, Diz, "a/b", {}}, 2, false},
        {"empty directory", Entry{"FILE_ID.DIZ", "-lh0-", Diz, Diz, "/", {}}, 2, true},
        {"Amiga comment", Entry{"File_Id.Diz", "-lh0-", Diz, Diz, {}, "a comment"}, 0, true},
        {"directory entry", Entry{"FILE_ID.DIZ", "-lhd-", {}, {}, {}, {}}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lzh::Extraction extraction = Description(lzhtest::Archive({c.entry}, c.level));
        EXPECT_EQ(extraction.outcome,
                  c.found ? ExtractOutcome::Extracted : ExtractOutcome::NoSuchMember);
    }
}

TEST(LzhReader, ASelfExtractorsProgramIsSkipped) {
    Bytes stub = {'M', 'Z'};
    stub.resize(20000, 0x90);
    // A stray method-like text in the program is no header: its checksum is wrong.
    const std::string decoy = "xx-lh5-";
    std::copy(decoy.begin(), decoy.end(), stub.begin() + 100);
    Bytes bytes = stub;
    lzhtest::Append(bytes, lzhtest::Archive({lzhtest::Stored("FILE_ID.DIZ", Diz)}, 1));
    EXPECT_EQ(Description(bytes).outcome, ExtractOutcome::Extracted);
    EXPECT_EQ(BidLzh(bytes), 0);  // bidding sees a program, not an archive

    Bytes far(lzh::ScanWindow + 10, 0x90);
    lzhtest::Append(far, lzhtest::Archive({lzhtest::Stored("FILE_ID.DIZ", Diz)}, 1));
    EXPECT_EQ(Description(far).outcome, ExtractOutcome::NotAnArchive);
}

TEST(LzhReader, BrokenArchivesGiveNoMember) {
    const Bytes good = lzhtest::Archive({lzhtest::Stored("FILE_ID.DIZ", Diz)}, 0);
    struct Case {
        const char* what;
        Bytes bytes;
        ExtractOutcome outcome;
    };
    Bytes badChecksum = good;
    badChecksum[1] ^= 1;
    Bytes badCrc = good;
    badCrc[badCrc.size() - 2] ^= 1;  // the data's last byte, before the end marker
    Entry unknown = Entry{"FILE_ID.DIZ", "-lh9-", Diz, Diz, {}, {}};
    Entry big = lzhtest::Stored("FILE_ID.DIZ", Bytes(MaxMemberSize + 1, 'a'));
    Entry lh5 = Entry{"FILE_ID.DIZ", "-lh5-", {0x00, 0x00}, Diz, {}, {}};
    const Case cases[] = {
        {"header checksum", badChecksum, ExtractOutcome::NotAnArchive},
        {"data CRC", badCrc, ExtractOutcome::Corrupt},
        {"truncated data", Bytes(good.begin(), good.end() - 100), ExtractOutcome::Corrupt},
        {"truncated header", Bytes(good.begin(), good.begin() + 10), ExtractOutcome::NotAnArchive},
        {"unknown method", lzhtest::Archive({unknown}, 0), ExtractOutcome::UnsupportedMethod},
        {"over the cap", lzhtest::Archive({big}, 1), ExtractOutcome::TooLarge},
        {"bad block", lzhtest::Archive({lh5}, 1), ExtractOutcome::Corrupt},
        {"empty", Bytes{}, ExtractOutcome::NotAnArchive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lzh::Extraction extraction = Description(c.bytes);
        EXPECT_EQ(extraction.outcome, c.outcome);
        EXPECT_TRUE(extraction.bytes.empty());
    }
}

}  // namespace
