// The 80x25 colour text screen as a model in memory: cells of code page 437 bytes with their
// colours, the cursor, the current colours and palette entry 0, with every rule of the console
// (line end and scrolling, the cursor beyond column 80, the text-fit rule). It knows nothing of
// terminals; a Display shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/error_code.h"

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenColumns = 80;
inline constexpr int ScrollRows = 24;  // rows 1 to 24 scroll; row 25 never does

struct Cell {
    std::uint8_t Character = ' ';
    std::uint8_t Foreground = 7;  // 0-15
    bool Blink = false;
    std::uint8_t Background = 0;  // 0-7
    bool operator==(const Cell&) const = default;
};

class ScreenModel {
public:
    // Invariant: 1 <= row <= 25 and 1 <= column <= 81; column 81 means "beyond the end of the
    // row": the next character written first gives a line end.
    int CursorRow() const { return row_; }
    int CursorColumn() const { return column_; }
    int ForegroundValue() const { return foreground_; }  // 0-31
    int BackgroundValue() const { return background_; }  // 0-15
    int PaletteEntry0() const { return palette0_; }      // EGA colour 0-63
    bool Drawn() const { return drawn_; }                // anything written or cleared yet

    // Pre: 1 <= row <= 25, 1 <= column <= 80.
    const Cell& At(int row, int column) const { return cells_[row - 1][column - 1]; }

    void ClearScreen();
    ErrorCode SetColour(int foreground, int background);
    ErrorCode SetPaletteEntry(int entry, int egaColour);
    ErrorCode MoveCursor(int row, int column);
    void WriteText(std::string_view text);
    void WriteLine(std::string_view text);
    void LineEnd();
    void PadToColumn(int column);
    // Places one character without the text-fit rule (the line editor's echo).
    void PutCharacter(std::uint8_t character);
    // Moves the cursor one cell back, to the end of the row above from column 1 (line editor).
    void StepBack();

private:
    Cell CurrentBlank() const;
    void ScrollUp();

    std::array<std::array<Cell, ScreenColumns>, ScreenRows> cells_{};
    int row_ = 1;
    int column_ = 1;
    int foreground_ = 7;
    int background_ = 0;
    int palette0_ = 0;
    bool drawn_ = false;
};
