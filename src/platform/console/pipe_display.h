// Displays for when nobody watches a terminal: a pipe or file gets the final screen as text,
// and tests that read the model directly get nothing at all.
#pragma once

#include <string>

#include "platform/console/display.h"
#include "platform/console/screen_view.h"

// The 25 rows as 25 lines of UTF-8 (the code page 437 glyphs), trailing blanks removed, each
// ended by a line feed.
std::string ScreenText(const ScreenView& view);

// Draws nothing while the program runs; at Finish writes the final screen as text, if anything
// was drawn. The descriptor stays the caller's.
class PipeDisplay : public Display {
public:
    explicit PipeDisplay(int outputFd) : outputFd_(outputFd) {}
    void Present(const ScreenModel&) override {}
    void Invalidate() override {}
    void Finish(const ScreenModel& model) override { FinishView(ViewOf(model)); }
    void Beep() override {}
    void FinishView(const ScreenView& view);

private:
    int outputFd_;
    bool finished_ = false;
};

class NullDisplay : public Display {
public:
    void Present(const ScreenModel&) override {}
    void Invalidate() override {}
    void Finish(const ScreenModel&) override {}
    void Beep() override {}
};
