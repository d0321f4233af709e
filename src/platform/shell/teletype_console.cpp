#include "platform/shell/teletype_console.h"

namespace {

constexpr int TabWidth = 8;

bool IsLayoutControl(char c) { return c == '\r' || c == '\n' || c == '\t'; }

}  // namespace

void TeletypeConsole::WriteOutput(std::string_view bytes) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && !IsLayoutControl(bytes[i]) && !pendingCarriageReturn_) continue;
        WriteRun(bytes.substr(start, i - start));
        if (i == bytes.size()) break;
        const char c = bytes[i];
        if (pendingCarriageReturn_) {
            pendingCarriageReturn_ = false;
            if (c == '\n') {
                console_.WriteLine("");
                start = i + 1;
                continue;
            }
            console_.MoveCursor(console_.Model().CursorRow(), 1);
            if (!IsLayoutControl(c)) {
                start = i;
                continue;
            }
        }
        Control(c);
        start = i + 1;
    }
}

void TeletypeConsole::Control(char c) {
    if (c == '\r') {
        pendingCarriageReturn_ = true;
    } else if (c == '\n') {
        console_.WriteLine("");
    } else {
        const int column = console_.Model().CursorColumn();
        const int next = ((column - 1) / TabWidth + 1) * TabWidth + 1;
        WriteRun(std::string(static_cast<std::size_t>(next - column), ' '));
    }
}

// Pieces that fit the rest of the row, so that the console breaks the line where a teletype
// would rather than moving a whole text to the next row.
void TeletypeConsole::WriteRun(std::string_view run) {
    while (!run.empty()) {
        int room = ScreenColumns + 1 - console_.Model().CursorColumn();
        if (room <= 0) room = ScreenColumns;  // the console ends the full row first
        const std::string_view piece = run.substr(0, static_cast<std::size_t>(room));
        console_.WriteText(piece);
        run.remove_prefix(piece.size());
    }
}
