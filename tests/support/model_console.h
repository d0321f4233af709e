// A console for tests: the screen model with no device, and keys scripted as a string.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/pipe_display.h"
#include "platform/console/pipe_keyboard.h"
#include "runtime/active_console.h"

// Shows nothing; counts the beeps.
class SilentDisplay : public NullDisplay {
public:
    void Beep() override { ++Beeps; }
    int Beeps = 0;
};

struct ModelConsole {
    explicit ModelConsole(std::string keys = {}, bool interactive = false)
        : keyboard(std::move(keys)), binding(console, interactive) {}
    ScreenModel& Model() { return console.Model(); }
    // The characters of one row, trailing blanks kept.
    std::string Row(int row) const {
        std::string text;
        for (int c = 1; c <= ScreenColumns; ++c)
            text += static_cast<char>(console.Model().At(row, c).Character);
        return text;
    }
    std::string Text(int row, int column, std::size_t length) const {
        return Row(row).substr(column - 1, length);
    }
    // The text stands at row, column in the colours given as the console takes them
    // (foreground 16-31 blinking); the first cell that differs is reported.
    ::testing::AssertionResult Shows(int row, int column, std::string_view text, int foreground,
                                     int background) const {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int c = column + static_cast<int>(i);
            const Cell& cell = console.Model().At(row, c);
            const bool same = cell.Character == static_cast<std::uint8_t>(text[i]) &&
                              cell.Foreground == (foreground & 15) &&
                              cell.Blink == (foreground >= 16) &&
                              cell.Background == (background & 7);
            if (!same)
                return ::testing::AssertionFailure()
                       << "row " << row << " column " << c << ": '" << char(cell.Character) << "' "
                       << int(cell.Foreground) << (cell.Blink ? "+blink" : "") << " on "
                       << int(cell.Background) << ", wanted '" << text[i] << "' " << foreground
                       << " on " << background << " (row reads [" << Row(row) << "])";
        }
        return ::testing::AssertionSuccess();
    }

    SilentDisplay display;
    StringKeyboard keyboard;
    Console console{display, keyboard};
    ConsoleBinding binding;
};
