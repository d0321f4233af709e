// The value rules of the line input, and the prompt and "Redo from start" on screen.
#include "setup/input_field.h"

#include <gtest/gtest.h>

#include "runtime/run_control.h"
#include "support/model_console.h"

namespace {

TEST(InputField, ValueRules) {
    struct Case {
        const char* typed;
        std::optional<std::string> value;
    };
    // Unquoted text loses its outer blanks and is refused at any comma. A quote as the first
    // character that is not blank keeps commas and inner blanks, and after the closing quote only
    // blanks may follow. A quote further in is an ordinary character. No value means refused,
    // which differs from an empty one.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"C:\\DL", "C:\\DL"},
        {"   c:\\files\\   ", "c:\\files\\"},
        {"C:\\MY DIR", "C:\\MY DIR"},
        {"C:\\DL,X", std::nullopt},
        {"C:\\DL,", std::nullopt},
        {",", std::nullopt},
        {"\"C:\\DL,X\"", "C:\\DL,X"},
        {"  \"C:\\DL,X\"   ", "C:\\DL,X"},
        {"\"  padded  \"", "  padded  "},
        {"\"open to the end, comma and all", "open to the end, comma and all"},
        {"\"C:\\DL\" X", std::nullopt},
        {"\"C:\\DL\",X", std::nullopt},
        {"C:\\A\"B", "C:\\A\"B"},
        {"\"\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractFieldValue(c.typed), c.value) << "typed: [" << c.typed << "]";
}

// The refused line is typed in row 10, the message takes row 11, the new prompt starts in column 1
// of row 12, and ENTER there moves on to row 13.
TEST(InputField, PromptEchoAndRedoFromStartOnTheRowAfterTheMessage) {
    ModelConsole con("C:\\DL,X\r\"C:\\DL,X\"\r");
    con.Model().MoveCursor(10, 49);
    EXPECT_EQ(InputField(), "C:\\DL,X");
    EXPECT_EQ(con.Text(10, 49, 9), "? C:\\DL,X");
    EXPECT_EQ(con.Text(11, 1, 15), "Redo from start");
    EXPECT_EQ(con.Text(12, 1, 11), "? \"C:\\DL,X\"");
    EXPECT_EQ(con.Model().CursorRow(), 13);
    EXPECT_EQ(con.Model().CursorColumn(), 1);
}

TEST(InputField, BackspaceAndTheLengthLimit) {
    ModelConsole con(
        "AB\x08"
        "C\r" +
        std::string(300, 'x') + "\r");
    con.Model().MoveCursor(5, 1);
    EXPECT_EQ(InputField(), "AC");
    EXPECT_EQ(con.Text(5, 1, 5), "? AC ");
    EXPECT_EQ(InputField(), std::string(255, 'x'));
    // Of the 300 characters 255 are kept, and each of the other 45 is refused with a beep.
    EXPECT_EQ(con.display.Beeps, 45);
}

TEST(InputField, EndOfInputIsRaised) {
    // The keys run out before an ENTER, so the partial text is dropped and EndProgram is thrown.
    ModelConsole con("no line end");
    EXPECT_THROW(InputField(), EndProgram);
}

}  // namespace
