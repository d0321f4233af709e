// How a text file splits into lines, for the directory listing and the description file.
#include "catalog/text_line_reader.h"

#include <fstream>
#include <gtest/gtest.h>
#include <vector>

#include "runtime/dos_calls.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "support/model_console.h"
#include "support/scratch_drives.h"

namespace {

using namespace std::string_literals;

// The lines as NoFurtherData and ReadTextLine give them; ReadTextLineIfAny, into one string kept
// from line to line, must give the same.
std::vector<std::string> LinesOf(ScratchDrives& drives, const std::string& bytes,
                                 bool lineFeedEndsLine = false) {
    // Binary mode keeps the line ends as the case gives them. The stream is a temporary, closed at
    // the end of the statement, so the bytes are in the file before it is opened for reading.
    std::ofstream(drives.Host("TEXT.TXT"), std::ios::binary) << bytes;
    OpenForInput(FileNumber::Description, "C:\\TEXT.TXT");
    std::vector<std::string> lines;
    while (!NoFurtherData(FileNumber::Description))
        lines.push_back(ReadTextLine(FileNumber::Description, lineFeedEndsLine));
    CloseFile(FileNumber::Description);
    // The first pass has used up the input, so the file is opened again for the second way of
    // reading.
    OpenForInput(FileNumber::Description, "C:\\TEXT.TXT");
    std::vector<std::string> again;
    std::string line;
    // The string is not cleared between calls, so text left over from a longer line before would
    // show up as a difference.
    while (ReadTextLineIfAny(line, FileNumber::Description, lineFeedEndsLine))
        again.push_back(line);
    CloseFile(FileNumber::Description);
    EXPECT_EQ(again, lines);
    return lines;
}

TEST(ReadTextLine, LineRules) {
    ScratchDrives drives;
    ModelConsole con;
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // By default CR, alone or with LF, ends a line, while a lone LF and an LF CR pair stay in the
    // text. Ctrl-Z (1A) ends the whole file: text before it still makes a line, but a file of
    // nothing else has none. A literal with NULs needs the s suffix, or it would be cut at the
    // first one. Where a hex digit follows \x1a, the literal is split so that the escape does not
    // take it in.
    const Case cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"no end", {"no end"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"lone\nfeed\r\nnext\r\n", {"lone\nfeed", "next"}},
        {"lf then\n\rcr\r\n", {"lf then\n\rcr"}},
        {"cr alone\rends\r\n", {"cr alone", "ends"}},
        {"nul\0s dropped\r\n\0\0lead\r\n"s, {"nuls dropped", "lead"}},
        {"before\r\n\x1a"
         "after\r\n",
         {"before"}},
        {"mid\x1aline", {"mid"}},
        {"\x1a", {}},
        {"", {}},
        {"\xC9\xCD\xBB\r\n", {"\xC9\xCD\xBB"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesOf(drives, c.bytes), c.lines) << "bytes: " << c.bytes;
}

// A NUL inside a line-end pair splits the text as the pair without it does.
TEST(ReadTextLine, NulsInsideALineEndAreDroppedFirst) {
    ScratchDrives drives;
    ModelConsole con;
    struct Case {
        std::string bytes, withoutNuls;
        std::vector<std::string> lines;
    };
    // The NUL must go before the pair is looked for: if CR NUL LF were taken as a lone CR, the
    // second line would begin with the LF. A NUL or a Ctrl-Z after the last CR must not add an
    // empty line either, so "a", CR, NUL is just one line.
    const Case cases[] = {
        {"a\n\0\rb\r\n"s, "a\n\rb\r\n", {"a\n\rb"}},
        {"a\n\0\0\rb"s, "a\n\rb", {"a\n\rb"}},
        {"a\r\0\nb\r\n"s, "a\r\nb\r\n", {"a", "b"}},
        {"a\r\0\0\nb"s, "a\r\nb", {"a", "b"}},
        {"a\r\0b\r\n"s, "a\rb\r\n", {"a", "b"}},
        {"a\r\0"s, "a\r", {"a"}},
        {"a\r\0\x1a"
         "b"s,
         "a\r\x1a"
         "b",
         {"a"}},
        {"a\n\0\n\rb\r\n"s, "a\n\n\rb\r\n", {"a\n\n\rb"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinesOf(drives, c.bytes), c.lines) << "with NULs: " << c.withoutNuls;
        // The same expected lines are used for the text without its NULs, which ties the two forms
        // together.
        EXPECT_EQ(LinesOf(drives, c.withoutNuls), c.lines) << "bytes: " << c.withoutNuls;
    }
}

// With Linux line ends taken, a lone LF ends a line as a CR does; the rest stays.
TEST(ReadTextLine, LineFeedsEndLinesWhenAsked) {
    ScratchDrives drives;
    ModelConsole con;
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A pair in either order counts as one line end, so LF CR leaves no empty line behind it,
    // whereas LF LF does. A NUL inside the pair changes nothing, and Ctrl-Z still ends the file.
    const Case cases[] = {
        {"one\ntwo\nthree\n", {"one", "two", "three"}},
        {"a\n\nb", {"a", "", "b"}},
        {"dos\r\nends\r\n", {"dos", "ends"}},
        {"lf cr\n\rnext", {"lf cr", "next"}},
        {"a\n\0\rb"s, {"a", "b"}},
        {"cr\rlf\n", {"cr", "lf"}},
        {"end\n\x1a"
         "after",
         {"end"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesOf(drives, c.bytes, true), c.lines) << "bytes: " << c.bytes;
}

// The file is read 64 KB at a time: a line, a line-end pair or a NUL inside one that straddles
// two reads splits as it does anywhere else.
TEST(ReadTextLine, LinesAcrossTheReadAhead) {
    ScratchDrives drives;
    ModelConsole con;
    constexpr std::size_t kBlock = std::size_t{64} * 1024;
    // The line end starts at offset 65534, 65535, 65536 or 65537, and the first block ends after
    // 65535. With 65535 a CR LF pair is split between the reads; with 65534 the pair fits, but in
    // CR NUL LF the LF falls in the second block.
    for (const std::size_t before : {kBlock - 2, kBlock - 1, kBlock, kBlock + 1}) {
        const std::string run(before, 'x');
        EXPECT_EQ(LinesOf(drives, run + "\r\nnext\r\n"), (std::vector<std::string>{run, "next"}))
            << before;
        EXPECT_EQ(LinesOf(drives, run + "\r\0\nnext"s), (std::vector<std::string>{run, "next"}))
            << before;
        // Here the LF CR must stay in the line although its halves may come from different reads.
        EXPECT_EQ(LinesOf(drives, run + "\n\rmore\x1a"
                                        "after"),
                  (std::vector<std::string>{run + "\n\rmore"}))
            << before;
        EXPECT_EQ(LinesOf(drives, run + "\n\0\rmore"s, true),
                  (std::vector<std::string>{run, "more"}))
            << before;
    }
}

TEST(ReadTextLine, ReadingAtTheEndIsAnError) {
    ScratchDrives drives;
    ModelConsole con;
    ResetRunState();
    std::ofstream(drives.Host("EMPTY.TXT"), std::ios::binary) << "";
    OpenForInput(FileNumber::DirectoryListing, "C:\\EMPTY.TXT");
    // A caller has to ask NoFurtherData first: in an empty file the very first read is already
    // past the end, and ends the program with a message on the screen.
    EXPECT_THROW(ReadTextLine(FileNumber::DirectoryListing), EndProgram);
    EXPECT_NE(con.Row(2).find("Input past end of file"), std::string::npos);
}

TEST(ReadTextLine, DescriptionFixturesSplitAsTheListingNeeds) {
    const std::filesystem::path dir = std::filesystem::path(TAVORIN_FIXTURES_DIR) / "archives";
    // The fixtures are optional, so a missing folder skips the test instead of failing it.
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "fixtures folder absent: " << dir;
    ScratchDrives drives;
    ModelConsole con;
    // The bytes pass through LinesOf, so each fixture is also read in both ways.
    auto linesOf = [&](const char* name) {
        std::ifstream in(dir / name, std::ios::binary);
        return LinesOf(drives, std::string(std::istreambuf_iterator<char>(in), {}));
    };
    EXPECT_EQ(linesOf("CTRLZ.diz.expected").size(), 2u);
    EXPECT_EQ(linesOf("NOEOL.diz.expected").size(), 3u);
    EXPECT_EQ(linesOf("NULS.diz.expected"),
              (std::vector<std::string>{"NULCHK 1.0 - this line holds a NUL", "leading NULs here",
                                        "end"}));
    const auto lonelf = linesOf("LONELF.diz.expected");
    // This has to stop the test on a wrong count, since the lines below index into the vector.
    ASSERT_EQ(lonelf.size(), 4u);
    EXPECT_NE(lonelf[1].find('\n'), std::string::npos);
    EXPECT_NE(lonelf[2].find("\n\r"), std::string::npos);
    EXPECT_EQ(linesOf("SHRKDIZ.diz.expected").size(), 1u)
        << "a lone LF at the end is part of the one line";
    EXPECT_EQ(linesOf("DEFLATE.diz.expected").size(), 85u);
}

}  // namespace
