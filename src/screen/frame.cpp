/*
 * Draws double-line boxes and the banner that opens a screen. A box's place and size travel
 * through RunState, so DrawBoxAt changes four global fields, which keep the last box's values
 * afterwards. Boxes take the current colours, so a caller sets these first.
 */
#include "screen/frame.h"

#include <string>

#include "runtime/console_ops.h"
#include "runtime/product_texts.h"
#include "runtime/run_state.h"

namespace {

constexpr char TopLeft = '\xC9';
constexpr char Horizontal = '\xCD';
constexpr char TopRight = '\xBB';
constexpr char Vertical = '\xBA';
constexpr char BottomLeft = '\xC8';
constexpr char BottomRight = '\xBC';

static_assert(CreditLine.size() == 22, "the credit line fills row 4 from column 29");
static_assert(StatusText.size() == 29, "a longer status text would scroll the screen");

}  // namespace

void DrawBox() {
    const int top = RunState.BoxRow;
    const int left = RunState.BoxColumn;
    const int width = RunState.BoxInnerWidth;
    const int height = RunState.BoxInnerHeight;
    const std::string rule(width, Horizontal);

    // With top 1, left 1, width 78 and height 3, the corners stand in rows 1 and 5 and in columns
    // 1 and 80.
    MoveCursor(top, left);
    WriteLine(TopLeft + rule + TopRight);
    for (int k = 1; k <= height; ++k) {
        MoveCursor(top + k, left);
        WriteLine(Vertical + std::string(width, ' ') + Vertical);
    }
    MoveCursor(top + height + 1, left);
    WriteLine(BottomLeft + rule + BottomRight);
}

void DrawBoxAt(int top, int left, int innerWidth, int innerHeight) {
    RunState.BoxRow = static_cast<std::int16_t>(top);
    RunState.BoxColumn = static_cast<std::int16_t>(left);
    RunState.BoxInnerWidth = static_cast<std::int16_t>(innerWidth);
    RunState.BoxInnerHeight = static_cast<std::int16_t>(innerHeight);
    DrawBox();
}

void TitleBanner() {
    ClearScreen();
    SetColour(11, 3);
    DrawBoxAt(1, 1, 78, 3);
    SetColour(1, 3);
    MoveCursor(2, 31);
    WriteLine(ProductTitle);
    MoveCursor(3, 20);
    WriteLine(ProductSubtitle);
    MoveCursor(4, 29);
    WriteLine(CreditLine);
    MoveCursor(25, 1);
    PadToColumn(26);
    WriteText(StatusText);
    // The 29 characters of status text fill columns 26 to 54, and these blanks end the row exactly
    // in column 80.
    WriteText(std::string(26, ' '));
}
