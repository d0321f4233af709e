/*
 * Pins down the text that DIR prints, down to columns and line ends. Tests build a small tree on
 * the host side of the drives, with fixed sizes and times, run a DOS command line through
 * `drives.Run`, and compare either the returned text or the file the output was redirected to.
 * Free space is the one figure that cannot be predicted, so it is cut out or checked only for its
 * position. The size column's formatting is also tested directly, without a listing.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <regex>

#include "platform/shell/dir_layout.h"
#include "shell_test_support.h"

namespace {

class DirTest : public ::testing::Test {
protected:
    // Listings print local time, so the zone is fixed before a test runs; `tzset` makes the C
    // library take up the changed variable.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }

    // A file of the given size (sparse beyond what is written) and modification time.
    void MakeFile(const std::string& name, std::uint64_t size, std::int64_t modified) {
        const fs::path path = drives.C("DL/" + name);
        // At most 64 real bytes are written and `resize_file` extends the rest as a hole, so the
        // 1,500,000,000-byte file takes almost no disk space.
        WriteFile(path, std::string(std::min<std::uint64_t>(size, 64), 'x'));
        fs::resize_file(path, size);
        const timespec times[2] = {{modified, 0}, {modified, 0}};
        // The time is set last, because writing and resizing would both stamp the file with the
        // current time.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    ShellDrives drives;
};

// The free space of a shared disk changes from moment to moment: only its place is checked.
std::string WithoutFreeBytes(const std::string& listing) {
    // The `$` ties the match to the last line, and the leading ` *` takes the padding too, whose
    // width varies with the number.
    return std::regex_replace(listing, std::regex(" *[0-9,]+ bytes free\r\n$"), "<free>");
}

TEST_F(DirTest, ListingColumnForColumn) {
    MakeFile("game1.zip", 12345, 795262980);        // 1995-03-15 10:23
    MakeFile("readme", 1234, 788961600);            // 1995-01-01 12:00
    MakeFile("My Long Name v2.zip", 0, 946684740);  // 1999-12-31 23:59
    MakeFile(".hidden", 5, 946685100);              // 2000-01-01 00:05
    MakeFile("huge.dat", 1500000000, 981191220);    // 2001-02-03 09:07
    MakeFile("nine.dat", 999999999, 981191220);
    fs::create_directories(drives.C("DL/subdir"));
    fs::create_directories(drives.C("LISTS"));

    // The output goes to a directory other than the one listed, so `dirtemp` does not become a
    // seventh file. `/a:-d` keeps `subdir` out of the rows and the count.
    drives.Run("dir /a:-d /on C:\\DL > C:\\LISTS\\dirtemp");

    const std::string listing = ReadFileText(drives.C("LISTS/dirtemp"));
    EXPECT_EQ(WithoutFreeBytes(listing),
              " Volume in drive C has no label\r\n"
              " Volume Serial Number is 1A2B-3C4D\r\n"
              " Directory of C:\\DL\r\n"
              "\r\n"
              "GAME1    ZIP        12,345 03-15-95  10:23a\r\n"
              "HIDDEN~1                 5 01-01-00  12:05a\r\n"
              "HUGE     DAT      1464843K 02-03-01   9:07a\r\n"
              "MYLONG~1 ZIP             0 12-31-99  11:59p\r\n"
              "NINE     DAT     999999999 02-03-01   9:07a\r\n"
              "README               1,234 01-01-95  12:00p\r\n"
              "        6 file(s)  2,500,013,583 bytes\r\n"
              "<free>");
    // The total ends in column 32, the free bytes one column short of it, in column 31.
    EXPECT_TRUE(std::regex_search(listing, std::regex("\r\n {0,30}[0-9][0-9,]* bytes free\r\n$")));
    const std::size_t free = listing.rfind(" bytes free");
    // Adding 2 steps over the line end to the first character of the line, so the difference is
    // the number of characters before ` bytes free`.
    EXPECT_EQ(free - (listing.rfind("\r\n", free) + 2), 31u);
    const std::size_t total = listing.rfind(" bytes\r\n", free);
    EXPECT_EQ(total - (listing.rfind("\r\n", total) + 2), 32u)
        << "as in    2 file(s)         13,579 bytes";
}

TEST_F(DirTest, TheRedirectTargetIsInItsOwnListing) {
    MakeFile("a.zip", 1, 795262980);
    // The target exists, still empty, by the time the directory is read: it counts as the second
    // file but adds 0 to the total of 1 byte.
    drives.Run("DIR /A:-D /ON C:\\DL >C:\\DL\\dirtemp");
    const std::string listing = ReadFileText(drives.C("DL/dirtemp"));
    EXPECT_NE(listing.find("\r\nA        ZIP             1 03-15-95  10:23a\r\n"),
              std::string::npos)
        << listing;
    // The file is made during the run, so its date and time are matched by shape only.
    EXPECT_TRUE(std::regex_search(
        listing,
        std::regex("\r\nDIRTEMP                  0 [0-9-]{8}  [ 0-9]{2}:[0-9]{2}[ap]\r\n")))
        << listing;
    EXPECT_NE(listing.find("        2 file(s)              1 bytes\r\n"), std::string::npos)
        << listing;
}

TEST_F(DirTest, DirectoryWithoutFilesEndsWithFileNotFound) {
    // The folder is filtered out by `/a:-d`, which leaves no rows; the heading still appears, but
    // no summary lines.
    fs::create_directories(drives.C("EMPTY/only-a-folder"));
    fs::create_directories(drives.C("LISTS"));
    drives.Run("dir /a:-d /on C:\\EMPTY > C:\\LISTS\\dirtemp");
    EXPECT_EQ(ReadFileText(drives.C("LISTS/dirtemp")),
              " Volume in drive C has no label\r\n"
              " Volume Serial Number is 1A2B-3C4D\r\n"
              " Directory of C:\\EMPTY\r\n"
              "\r\n"
              "File not found\r\n");
}

TEST_F(DirTest, HeadingNamesTheDirectoryByItsDosNames) {
    fs::create_directories(drives.C("Long Folder Name/inner"));
    EXPECT_NE(
        drives.Run("dir /a:-d c:\\longfo~1\\INNER").find(" Directory of C:\\LONGFO~1\\INNER\r\n"),
        std::string::npos);
    EXPECT_NE(drives.Run("dir /a:-d D:\\").find(" Volume in drive D has no label\r\n"),
              std::string::npos);
    EXPECT_NE(drives.Run("dir /a:-d D:\\").find(" Directory of D:\\\r\n"), std::string::npos);
}

TEST_F(DirTest, Failures) {
    // Unlike an existing directory without files, a missing one gets no volume or directory
    // heading before the message.
    EXPECT_EQ(drives.Run("dir C:\\NOWHERE"), "File not found\r\n");
    EXPECT_EQ(drives.Run("dir Q:\\"), "Invalid drive specification\r\n");
    EXPECT_EQ(drives.Run("dir /x"), "Invalid switch - /x\r\n");
    EXPECT_EQ(drives.Run("dir a b"), "Too many parameters - b\r\n");
    EXPECT_EQ(drives.Run("dir C:\\ > C:\\NOWHERE\\out"), "File creation error\r\n");
}

TEST(SizeText, FitsTheNineColumnsTheScanReads) {
    // The forms are tried from widest to narrowest: commas, plain digits, K, then M, rounding
    // down. 1,000,000,000 / 1024 = 976,562.5 gives `976562K`. 102,399,998,975 is one byte short of
    // 99,999,999K, and 102,400,000,000 would need `100000000K`, ten characters, so it becomes
    // `97656M`.
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {12345678, "12345678"},  // "12,345,678" is ten characters
        {999999999, "999999999"},
        {1000000000, "976562K"},
        {102399998975ull, "99999998K"},
        {102400000000ull, "97656M"},
    };
    for (const auto& [size, text] : cases) {
        EXPECT_EQ(SizeText(size), text) << size;
        EXPECT_LE(SizeText(size).size(), 9u);
    }
}

}  // namespace
