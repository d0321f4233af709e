#include "platform/shell/teletype_console.h"

namespace {

constexpr int TabWidth = 8;

bool IsLayoutControl(char c) { return c == '\r' || c == '\n' || c == '\t'; }

}  // namespace

void TeletypeConsole::WriteOutput(std::string_view bytes) {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (!pendingCarriageReturn_ && !IsLayoutControl(c)) continue;
        WriteRun(bytes.substr(runStart, i - runStart));
        runStart = i + 1;
        if (pendingCarriageReturn_) {
            pendingCarriageReturn_ = false;
            if (c == '\n') {
                console_.WriteLine("");
                continue;
            }
            console_.MoveCursor(console_.Model().CursorRow(), 1);  // a lone CR
        }
        if (IsLayoutControl(c)) {
            Control(c);
        } else {
            runStart = i;  // the byte after a lone CR starts the next run
        }
    }
    WriteRun(bytes.substr(runStart));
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
