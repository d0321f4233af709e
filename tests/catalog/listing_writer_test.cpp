// The listing's entry lines and backup names.
#include "catalog/listing_writer.h"

#include <gtest/gtest.h>

#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "support/model_console.h"

namespace {

// The size is right-aligned to end in column 22, with the name at the left and blanks between. For
// GAME1.ZIP that is 9 characters, 10 blanks and 3 digits, and the ten characters of the date bring
// the line to 32. An empty size leaves its columns blank, so the date does not shift.
TEST(ListingWriter, EntryLineAlignsTheSizeToColumn22) {
    struct Case {
        std::string name, size, date, line;
    };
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

TEST(ListingWriter, HostNamesOverTwelveCharactersMoveOnlyTheirOwnLine) {
    struct Case {
        std::string name, size, line;
    };
    // Quotes count as part of the name: "A B.ZIP" takes 9 columns. From 13 characters on a single
    // blank still parts name and size, and the date moves right. With an empty size, two blanks
    // remain: that one and the date's own.
    const Case cases[] = {
        {"nodiz.zip", "512", "nodiz.zip          512 03-15-95 "},
        {"README", "7", "README               7 03-15-95 "},
        {"\"A B.ZIP\"", "1", "\"A B.ZIP\"            1 03-15-95 "},
        {"twelve_chars", "999,999,9", "twelve_chars 999,999,9 03-15-95 "},
        {"thirteen_char", "1", "thirteen_char 1 03-15-95 "},
        {"\"My Long Name.zip\"", "12,345", "\"My Long Name.zip\" 12,345 03-15-95 "},
        {"a quite long download name.txt", "", "a quite long download name.txt  03-15-95 "},
    };
    for (const Case& c : cases) EXPECT_EQ(EntryLineStart(c.name, c.size, " 03-15-95 "), c.line);
}

// The last three characters give way to OLD, wherever the dot is: LISTING keeps LIST, and ABC
// keeps nothing.
TEST(ListingWriter, BackupNameIsTheStemAndOld) {
    EXPECT_EQ(BackupName("FILES.BBS"), "FILES.OLD");
    EXPECT_EQ(BackupName("LISTING"), "LISTOLD");
    EXPECT_EQ(BackupName("ABC"), "OLD");
    ResetRunState();
    ModelConsole con;
    EXPECT_THROW(BackupName("AB"), EndProgram) << "a name of two characters has no stem";
}

}  // namespace
