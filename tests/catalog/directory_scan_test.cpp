// Lines of the directory listing into the file table: what is kept, what the fields hold.
#include "catalog/directory_scan.h"

#include <gtest/gtest.h>

#include "runtime/file_table.h"
#include "runtime/run_state.h"
#include "support/model_console.h"

namespace {

using namespace std::string_literals;

// What one line left behind. For a refused line the three texts stay empty, so the rows that
// expect a refusal compare all four fields as well.
struct Examined {
    bool accepted;
    std::string fileName, sizeText, dateText;
};

// Runs one line against fresh state, so an accepted line is the first entry, read back from index
// 1 of the table. ArchivesOnly is set after the reset, which would otherwise come between the
// setting and its use.
Examined Examine(const std::string& line, int archivesOnly = 0) {
    ResetRunState();
    RunState.ArchivesOnly = archivesOnly;
    ModelConsole con;
    const bool accepted = ExamineLine(line);
    if (!accepted) return {false, "", "", ""};
    return {true, FileTable[1].FileName, FileTable[1].SizeText, FileTable[1].DateText};
}

// A line in the layout of the directory command: base 1-8, extension 10-12, size ending in 26.
std::string Line(std::string base, std::string extension, std::string size,
                 const std::string& rest) {
    // resize cuts as well as pads, so a base over 8 or an extension over 3 characters loses its
    // end. The size is only padded on the left: "12,345" gets three blanks and fills columns
    // 21-26, while one over 9 characters would push the rest to the right.
    base.resize(8, ' ');
    extension.resize(3, ' ');
    if (size.size() < 9) size.insert(0, 9 - size.size(), ' ');
    return base + " " + extension + "     " + size + rest;
}

TEST(ExamineLine, FieldsFromFixedColumns) {
    struct Case {
        std::string line;
        int archivesOnly;
        Examined expected;
    };
    // The expected date is the ten characters from column 27, blanks included, so the time drops
    // out; a line that ends sooner gives a shorter field.
    const std::string when = " 03-15-95  10:23a";
    // A blank extension keeps its three blanks after the dot, but a line ending before it gives
    // none. The s suffix keeps the zero bytes in the literals, which the fields then lack. With
    // archivesOnly set, lower-case "zip" is refused.
    const Case cases[] = {
        {Line("GAME1", "ZIP", "12,345", when), 0, {true, "GAME1.ZIP", "12,345", " 03-15-95 "}},
        {Line("README", "", "1,234", when), 0, {true, "README.   ", "1,234", " 03-15-95 "}},
        {Line("README", "", "1,234", when), 1, {false, "", "", ""}},
        {Line("LONGNAME", "ARJ", "999999999", when),
         1,
         {true, "LONGNAME.ARJ", "999999999", " 03-15-95 "}},
        {Line("game", "zip", "512", when), 1, {false, "", "", ""}},
        {Line("game", "zip", "512", when), 0, {true, "game.zip", "512", " 03-15-95 "}},
        {Line("A", "", "1", " 01-01-80"), 0, {true, "A.   ", "1", " 01-01-80"}},
        {Line("BLANK", "TXT", "", when), 0, {true, "BLANK.TXT", "", " 03-15-95 "}},
        {"SHORT", 0, {true, "SHORT.", "", ""}},
        {"NOSIZE   TXT", 0, {true, "NOSIZE.TXT", "", ""}},
        {Line("NUL\0\0\0\0\0"s, "TXT", "7", when), 0, {true, "NUL.TXT", "7", " 03-15-95 "}},
        {Line("SIZENUL", "TXT", "\0\0     7"s, when), 0, {true, "SIZENUL.TXT", "7", " 03-15-95 "}},
        {"", 0, {false, "", "", ""}},
        {" Volume in drive C has no label", 0, {false, "", "", ""}},
        {"        2 file(s)         13,579 bytes", 0, {false, "", "", ""}},
        {Line("DIRTEMP", "", "0", when), 0, {false, "", "", ""}},
        {Line("DIRTEMP1", "ZIP", "0", when), 0, {false, "", "", ""}},
    };
    for (const Case& c : cases) {
        const Examined got = Examine(c.line, c.archivesOnly);
        SCOPED_TRACE("line: [" + c.line + "]");
        EXPECT_EQ(got.accepted, c.expected.accepted);
        EXPECT_EQ(got.fileName, c.expected.fileName);
        EXPECT_EQ(got.sizeText, c.expected.sizeText);
        EXPECT_EQ(got.dateText, c.expected.dateText);
    }
}

// The four lines share one state, so the counts add up. Their size and date are not in the columns
// Line uses; only name and extension matter here.
TEST(ExamineLine, CountsAndTheProcessingScreenAtTheFirstEntry) {
    ResetRunState();
    RunState.SourcePath = "c:\\dl";
    RunState.TargetPrefix = "c:\\lists\\";
    RunState.ListName = "FILES.BBS";
    ModelConsole con;
    for (const char* line : {"A        ZIP     1 01-01-95", "B        ARJ     1 01-01-95",
                             "C        ZIP     1 01-01-95", "D        TXT     1 01-01-95"})
        ExamineLine(line);
    // The TXT entry counts in the total alone.
    EXPECT_EQ(Counts.FilesToProcess, 4);
    EXPECT_EQ(Counts.ZipCount, 2);
    EXPECT_EQ(Counts.ArjCount, 1);
    EXPECT_EQ(FileTable.Size(), 4);
    // The paths were set in lower case and are shown in capitals.
    EXPECT_TRUE(con.Shows(9, 46, "C:\\DL", 15, 0));
    EXPECT_TRUE(con.Shows(10, 46, "C:\\LISTS\\", 15, 0));
    EXPECT_TRUE(con.Shows(9, 25, " 4 ", 15, 0));
    EXPECT_TRUE(con.Shows(10, 25, " 2 ", 15, 0));
    EXPECT_TRUE(con.Shows(11, 25, " 1 ", 15, 0));
    ResetRunState();
}

}  // namespace
