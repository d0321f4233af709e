// The display on a terminal: the 80x25 screen at the top left, painted with ANSI escape
// sequences, only what changed. Nothing is written before the model has been drawn on; at the
// end the screen stays as drawn and the terminal gets its own modes back.
#pragma once

#include <memory>

#include "platform/console/ansi_writer.h"
#include "platform/console/display.h"
#include "platform/console/terminal_session.h"

class TerminalDisplay : public Display {
public:
    TerminalDisplay(std::shared_ptr<TerminalSession> session, int outputFd, ColourDepth depth,
                    GlyphTable glyphs = GlyphTable::Utf8());

    void Present(const ScreenModel& model) override { PresentView(ViewOf(model)); }
    void Invalidate() override { writer_.Forget(); }
    void Finish(const ScreenModel& model) override { FinishView(ViewOf(model)); }
    void Beep() override;
    int VisibleRows() const override;

    void PresentView(const ScreenView& view);
    void FinishView(const ScreenView& view);
    // A signal woke a wait for a key: repaints the screen at once if the terminal was resized.
    void RepaintIfNeeded();

private:
    void Write(const ScreenView& view);

    std::shared_ptr<TerminalSession> session_;
    int outputFd_;
    AnsiWriter writer_;
    bool started_ = false;
    bool finished_ = false;
};
