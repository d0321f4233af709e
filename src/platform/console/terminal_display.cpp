#include "platform/console/terminal_display.h"

#include <algorithm>

#include "platform/console/console_output.h"

TerminalDisplay::TerminalDisplay(std::shared_ptr<TerminalSession> session, int outputFd,
                                 ColourDepth depth, GlyphTable glyphs)
    : session_(std::move(session)), outputFd_(outputFd), writer_(depth, ScreenRows, std::move(glyphs)) {}

int TerminalDisplay::VisibleRows() const {
    // A terminal of 24 rows shows rows 1 to 24; the size was checked before the start.
    const auto size = session_->Size();
    return size ? std::clamp(size->Rows, 1, ScreenRows) : ScreenRows;
}

void TerminalDisplay::Write(const ScreenView& view) {
    if (session_->TakeRepaintNeeded() || !started_) writer_.SetVisibleRows(VisibleRows());
    started_ = true;
    WriteConsoleBytes(outputFd_, writer_.Update(view));
}

void TerminalDisplay::PresentView(const ScreenView& view) {
    if (!view.Drawn || finished_) return;
    if (!started_) {
        session_->EnterRawMode();
        session_->ShowsScreenOn(outputFd_);
    }
    Write(view);
}

void TerminalDisplay::FinishView(const ScreenView& view) {
    if (finished_) return;
    PresentView(view);
    finished_ = true;
    // Resets the colours and shows the cursor where the last Update left it, at the model's cursor.
    session_->Restore();
}

void TerminalDisplay::RepaintIfNeeded() {
    if (!started_ || finished_ || !writer_.Shown()) return;
    ScreenView shown = *writer_.Shown();
    Write(shown);
}

void TerminalDisplay::Beep() { WriteConsoleBytes(outputFd_, "\a"); }
