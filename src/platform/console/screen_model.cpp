#include "platform/console/screen_model.h"

Cell ScreenModel::CurrentBlank() const {
    Cell blank;
    blank.Character = ' ';
    blank.Foreground = static_cast<std::uint8_t>(foreground_ & 15);
    blank.Blink = foreground_ >= 16;
    blank.Background = static_cast<std::uint8_t>(background_ & 7);  // only the low three bits show
    return blank;
}

void ScreenModel::ClearScreen() {
    const Cell blank = CurrentBlank();
    for (auto& line : cells_) line.fill(blank);
    row_ = 1;
    column_ = 1;
    drawn_ = true;
}

ErrorCode ScreenModel::SetColour(int foreground, int background) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15)
        return ErrorCode::IllegalFunctionCall;
    foreground_ = foreground;
    background_ = background;
    return ErrorCode::None;
}

ErrorCode ScreenModel::SetPaletteEntry(int entry, int egaColour) {
    // Only entry 0 is ever remapped; the cells keep their value 0 and show the new colour.
    if (entry != 0 || egaColour < 0 || egaColour > 63) return ErrorCode::IllegalFunctionCall;
    palette0_ = egaColour;
    return ErrorCode::None;
}

ErrorCode ScreenModel::MoveCursor(int row, int column) {
    if (row < 1 || row > ScreenRows || column < 1 || column > ScreenColumns)
        return ErrorCode::IllegalFunctionCall;
    row_ = row;
    column_ = column;
    return ErrorCode::None;
}

void ScreenModel::ScrollUp() {
    for (int r = 1; r < ScrollRows; ++r) cells_[r - 1] = cells_[r];
    cells_[ScrollRows - 1].fill(CurrentBlank());
}

void ScreenModel::LineEnd() {
    // Rows 24 and 25 both scroll the area above row 25; row 25 itself never moves.
    if (row_ >= ScrollRows) {
        ScrollUp();
        row_ = ScrollRows;
    } else {
        ++row_;
    }
    column_ = 1;
    drawn_ = true;
}

void ScreenModel::PutCharacter(std::uint8_t character) {
    if (column_ > ScreenColumns) LineEnd();  // the line end deferred from column 80
    Cell cell = CurrentBlank();
    cell.Character = character;
    cells_[row_ - 1][column_ - 1] = cell;
    ++column_;
    drawn_ = true;
}

void ScreenModel::WriteText(std::string_view text) {
    const int cellsLeft = ScreenColumns + 1 - column_;
    if (static_cast<int>(text.size()) > cellsLeft && column_ != 1) LineEnd();
    for (char c : text) PutCharacter(static_cast<std::uint8_t>(c));
}

void ScreenModel::WriteLine(std::string_view text) {
    WriteText(text);
    LineEnd();
}

void ScreenModel::PadToColumn(int column) {
    if (column < 1) column = 1;
    if (column > ScreenColumns) column = (column - 1) % ScreenColumns + 1;
    if (column_ > column) LineEnd();
    while (column_ < column) PutCharacter(' ');
}

void ScreenModel::StepBack() {
    if (column_ > 1) {
        --column_;
    } else if (row_ > 1) {
        --row_;
        column_ = ScreenColumns;
    }
}
