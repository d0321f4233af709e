// The LIST viewer drawn on a model console with scripted keys.
#include "platform/shell/text_viewer.h"

#include <cstdio>

#include "shell_test_support.h"

namespace {

const std::string Down{'\0', 80}, PageDown{'\0', 81}, PageUp{'\0', 73}, Home{'\0', 71},
    End{'\0', 79}, Right{'\0', 77}, Left{'\0', 75}, Up{'\0', 72};

// 100 lines "Line 001" ... with a long line 3 and a tab and a glyph in line 2.
std::string HundredLines() {
    std::string text;
    for (int i = 1; i <= 100; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "Line %03d", i);
        text += line;
        if (i == 2) text += "\t\xB0|";
        if (i == 3) text += std::string(100, '-') + "END";
        text += "\r\n";
    }
    return text;
}

std::string Padded(std::string text) {
    text.resize(ScreenColumns, ' ');
    return text;
}

struct Viewed {
    std::string firstRow, secondRow, thirdRow, lastTextRow, status;
};

Viewed View(const std::string& keys) {
    ShellDrives drives;
    WriteFile(drives.C("LISTS/FILES.BBS"), HundredLines());
    RecordingConsole console(keys);
    // The output goes to NUL; the viewer draws on the screen all the same.
    EXPECT_EQ(drives.Run("list.com C:\\LISTS\\FILES.BBS >nul", console), "");
    EXPECT_EQ(console.keyboard.Remaining(), 0u) << "keys left unread";
    return {console.Row(1), console.Row(2), console.Row(3), console.Row(24), console.Row(25)};
}

TEST(TextViewer, FirstPageAndStatusRow) {
    const Viewed v = View("\x1B");
    EXPECT_EQ(v.firstRow, Padded("Line 001"));
    EXPECT_EQ(v.secondRow, Padded("Line 002\t\xB0|").replace(8, 3, "        \xB0|").substr(0, 80));
    EXPECT_EQ(v.thirdRow, ("Line 003" + std::string(100, '-')).substr(0, 80));
    EXPECT_EQ(v.lastTextRow, Padded("Line 024"));
    EXPECT_EQ(v.status,
              Padded(" C:\\LISTS\\FILES.BBS   Line 1 of 100   Column 1   ESC or Q leaves"));
}

TEST(TextViewer, KeysMoveThroughTheText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Down + "\x1B", "Line 002"},
        {Down + Down + Up + "q", "Line 002"},
        {PageDown + "Q", "Line 025"},
        {PageDown + PageDown + PageDown + PageDown + PageDown + "\x1B",
         "Line 077"},  // stops at the last page
        {End + "\x1B", "Line 077"},
        {End + Home + "\x1B", "Line 001"},
        {PageUp + Up + "\x1B", "Line 001"},
        {"", "Line 001"},  // the end of the keys leaves too
    };
    for (const auto& [keys, first] : cases) {
        SCOPED_TRACE("keys of " + std::to_string(keys.size()) + " bytes, first row " + first);
        EXPECT_EQ(View(keys).firstRow.substr(0, 9), first + " ");
    }
    const Viewed end = View(End + "\x1B");
    EXPECT_EQ(end.lastTextRow, Padded("Line 100"));
    EXPECT_EQ(end.status.substr(0, 42), " C:\\LISTS\\FILES.BBS   Line 77 of 100   Col");
}

TEST(TextViewer, RightAndLeftShiftLongLines) {
    const Viewed right = View(Right + "\x1B");
    EXPECT_EQ(right.firstRow, Padded(""));  // "Line 001" is shorter than the shift
    EXPECT_EQ(right.thirdRow, std::string(80, '-'));
    EXPECT_NE(right.status.find("Column 9"), std::string::npos);
    // The longest line is 111 characters: the view shifts no further than its end reaching the
    // right edge.
    const Viewed far = View(Right + Right + Right + Right + Right + Right + "\x1B");
    EXPECT_EQ(far.thirdRow, std::string(77, '-') + "END");
    EXPECT_EQ(View(Right + Left + "\x1B").firstRow, Padded("Line 001"));
}

TEST(TextViewer, LinesOfAText) {
    EXPECT_EQ(ViewerLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ViewerLines("a\rb\r\n\x1A"
                          "hidden"),
              (std::vector<std::string>{"a\rb"}));
    EXPECT_EQ(ViewerLines("ab\tc\t"), (std::vector<std::string>{"ab      c       "}));
    EXPECT_TRUE(ViewerLines("").empty());
}

TEST(TextViewer, MissingFile) {
    ShellDrives drives;
    RecordingConsole console("\x1B");
    EXPECT_EQ(drives.Run("LIST C:\\NONE.TXT", console), "File not found\r\n");
    EXPECT_EQ(console.keyboard.Remaining(), 1u);
}

}  // namespace
