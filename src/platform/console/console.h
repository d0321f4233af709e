// The console as the program uses it: the screen model, the device that shows it and the
// keyboard, with the edited line input. Operations that can fail return their error code;
// run control turns it into a raised error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/display.h"
#include "platform/console/keyboard.h"
#include "platform/console/screen_model.h"

struct LineResult {
    std::string Text;  // code page 437 bytes as typed
    ErrorCode Error = ErrorCode::None;
};

class Console {
public:
    Console(Display& display, Keyboard& keyboard) : display_(display), keyboard_(keyboard) {}
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    ScreenModel& Model() { return model_; }
    const ScreenModel& Model() const { return model_; }
    // The rows the user sees, from row 1 (24 on a terminal of 24 rows, else 25).
    int VisibleRows() const { return display_.VisibleRows(); }

    void ClearScreen();
    ErrorCode SetColour(int foreground, int background);
    ErrorCode SetPaletteEntry(int entry, int egaColour);
    ErrorCode MoveCursor(int row, int column);
    void WriteText(std::string_view text);
    void WriteLine(std::string_view text);
    void PadToColumn(int column);

    // Shows the screen only when the pacing interval has passed since it was last shown.
    std::optional<Key> PollKey();
    // Shows the screen first.
    KeyResult WaitKey();
    void DiscardPendingKeys();
    // One line with echo at the cursor: characters, backspace (8) and ENTER (13); at most
    // maxLength characters, further ones refused with a beep. After ENTER the cursor is at
    // column 1 of the next row.
    LineResult ReadLine(std::size_t maxLength);

    // Something else may have written over the screen: the next update repaints it whole.
    void Invalidate();
    // Shows the model now (before the program waits on something slow).
    void Present();
    // Shows the model when the pacing interval has passed since it was last shown, as a write
    // does.
    void PresentPaced() { Changed(); }
    // The program ends: the device shows the final screen and is restored. Idempotent.
    void Finish();

private:
    void Changed();

    ScreenModel model_;
    Display& display_;
    Keyboard& keyboard_;
    // When the model was last shown, in nanoseconds of the coarse monotonic clock; long enough
    // ago at the start that the first write shows it.
    std::int64_t lastPresent_ = INT64_MIN / 2;
    bool finished_ = false;
};
