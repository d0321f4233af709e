// The two consoles of the processor: the teletype over the program's screen, and the text of
// standard output when it is a terminal.
#include "platform/shell/standard_output_console.h"
#include "platform/shell/teletype_console.h"
#include "shell_test_support.h"

namespace {

struct Teletype {
    RecordingConsole screen;
    TeletypeConsole teletype{screen.console};
    std::string Row(int row) {
        std::string text = screen.Row(row);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST(TeletypeConsole, LineEndsCarriageReturnsAndTabs) {
    Teletype t;
    t.teletype.WriteOutput("abc\r\ndef\nghi\r");
    t.teletype.WriteOutput("\nX\tY\r\nlonger\rZ");
    EXPECT_EQ(t.Row(1), "abc");
    EXPECT_EQ(t.Row(2), "def");
    EXPECT_EQ(t.Row(3), "ghi");
    EXPECT_EQ(t.Row(4), "X       Y");
    EXPECT_EQ(t.Row(5), "Zonger");
    EXPECT_EQ(t.screen.console.Model().CursorRow(), 5);
    EXPECT_EQ(t.screen.console.Model().CursorColumn(), 2);
}

// A teletype breaks a line at the edge; it does not move a whole text to the next row.
TEST(TeletypeConsole, TextRunsOnAtTheRightEdge) {
    Teletype t;
    t.teletype.WriteOutput(std::string(70, 'x'));
    t.teletype.WriteOutput(std::string(20, 'y') + "\xB0");
    EXPECT_EQ(t.Row(1), std::string(70, 'x') + std::string(10, 'y'));
    EXPECT_EQ(t.Row(2), std::string(10, 'y') + "\xB0");
}

TEST(TeletypeConsole, ScrollsAtTheBottom) {
    Teletype t;
    for (int i = 1; i <= 30; ++i) t.teletype.WriteOutput("L" + std::to_string(i) + "\r\n");
    EXPECT_EQ(t.Row(1), "L8");
    EXPECT_EQ(t.Row(23), "L30");
    EXPECT_EQ(t.Row(24), "");
    EXPECT_EQ(&t.teletype.Screen(), &t.screen.console);
}

TEST(TerminalText, Utf8WithLineFeedsAndNoControlSequences) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\r\nb", "a\nb"},     {"a\nb\r", "a\nb"},  // the CR waits for the next write
        {"a\rb\tc", "a\rb\tc"}, {"\xB0\xC9", "\u2591\u2554"}, {"\x1B[2J\x07", "\u2190[2J\u2022"},
    };
    for (const auto& [bytes, text] : cases) {
        bool pending = false;
        EXPECT_EQ(TerminalText(bytes, pending), text) << bytes;
    }
    bool pending = false;
    EXPECT_EQ(TerminalText("a\r", pending) + TerminalText("\nb", pending), "a\nb");
}

}  // namespace
