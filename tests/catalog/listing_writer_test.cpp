// The listing byte for byte, and the bar's cells as the entry loop computes them.
#include "catalog/listing_writer.h"

#include <gtest/gtest.h>

#include "catalog/entry_loop.h"
#include "run/run_control.h"
#include "run/run_state.h"
#include "support/model_console.h"

namespace {

TEST(ListingWriter, EntryLineAlignsTheSizeToColumn22) {
    struct Case { std::string name, size, date, line; };
    const Case cases[] = {
        {"GAME1.ZIP", "512", " 03-15-95 ", "GAME1.ZIP          512 03-15-95 "},
        {"LONGNAME.ARJ", "999,999,9", " 12-31-99 ", "LONGNAME.ARJ 999,999,9 12-31-99 "},
        {"A.   ", "1", " 01-01-80 ", "A.                   1 01-01-80 "},
        {"README.   ", "1,234", " 01-01-95 ", "README.          1,234 01-01-95 "},
        {"EMPTY.TXT", "", " 01-01-95 ", "EMPTY.TXT              01-01-95 "},
    };
    for (const Case& c : cases) {
        const std::string line = EntryLineStart(c.name, c.size, c.date);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(line.size(), 32u) << "the date ends in column 32";
    }
}

TEST(ListingWriter, BackupNameIsTheStemAndOld) {
    EXPECT_EQ(BackupName("FILES.BBS"), "FILES.OLD");
    EXPECT_EQ(BackupName("LISTING"), "LISTOLD");
    EXPECT_EQ(BackupName("ABC"), "OLD");
    ResetRunState();
    ModelConsole con;
    EXPECT_THROW(BackupName("AB"), EndProgram) << "a name of two characters has no stem";
}

TEST(BarCells, ExtendedPrecisionAsTheOriginalComputedIt) {
    EXPECT_EQ(BarCellsFor(1, 1), 37);
    EXPECT_EQ(BarCellsFor(37, 74), 18);
    EXPECT_EQ(BarCellsFor(74, 74), 37);
    EXPECT_EQ(BarCellsFor(5, 37), 4);
    EXPECT_EQ(BarCellsFor(10, 74), 4);
    EXPECT_EQ(BarCellsFor(20, 37), 19);
    int shortByOne = 0;
    for (int total = 1; total <= 500; ++total)
        for (int i = 1; i <= total; ++i) {
            const int exact = static_cast<int>((static_cast<long long>(i) * 37) / total);
            const int cells = BarCellsFor(i, total);
            ASSERT_TRUE(cells == exact || cells == exact - 1) << i << " of " << total;
            if (cells != exact) ++shortByOne;
            if (i > 1) ASSERT_GE(cells, BarCellsFor(i - 1, total)) << "the bar only grows";
        }
    EXPECT_EQ(shortByOne, 52);
}

}  // namespace
