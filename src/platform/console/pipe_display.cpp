#include "platform/console/pipe_display.h"

#include "platform/console/console_output.h"
#include "platform/text/cp437.h"

std::string ScreenText(const ScreenView& view) {
    std::string text;
    for (int row = 1; row <= ScreenRows; ++row) {
        int end = ScreenColumns;
        // Byte 0 shows as a blank too.
        while (end > 0 && (view.At(row, end).Character == ' ' || view.At(row, end).Character == 0))
            --end;
        for (int column = 1; column <= end; ++column)
            AppendUtf8(text, Cp437ToUnicode(view.At(row, column).Character));
        text += '\n';
    }
    return text;
}

void PipeDisplay::FinishView(const ScreenView& view) {
    if (finished_) return;
    finished_ = true;
    if (view.Drawn) WriteConsoleBytes(outputFd_, ScreenText(view));
}
