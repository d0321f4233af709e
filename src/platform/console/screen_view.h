// A plain copy of what a display shows: the 25x80 cells, the cursor, palette entry 0 and whether
// anything was drawn. The writers and their tests work on this, never on the model itself.
#pragma once

#include <array>

#include "platform/console/screen_model.h"

struct ScreenView {
    std::array<std::array<Cell, ScreenColumns>, ScreenRows> Cells{};
    int CursorRow = 1;      // 1-25
    int CursorColumn = 1;   // 1-81; 81 is "beyond the end of the row"
    int PaletteEntry0 = 0;  // EGA colour 0-63
    bool Drawn = false;

    // Pre: 1 <= row <= 25, 1 <= column <= 80.
    const Cell& At(int row, int column) const { return Cells[row - 1][column - 1]; }
    Cell& At(int row, int column) { return Cells[row - 1][column - 1]; }
    bool operator==(const ScreenView&) const = default;
};

ScreenView ViewOf(const ScreenModel& model);
