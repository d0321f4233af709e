// What shows the screen model to the user: a terminal, a pipe (the final screen as text), or
// nothing at all in tests that read the model directly.
#pragma once

#include "platform/console/screen_model.h"

class Display {
public:
    virtual ~Display() = default;
    // Brings what the user sees in line with the model; sends only what changed.
    virtual void Present(const ScreenModel& model) = 0;
    // Something else (a child process) may have written over the screen: repaint all next time.
    virtual void Invalidate() = 0;
    // The program ends: show the model a last time and restore the device.
    virtual void Finish(const ScreenModel& model) = 0;
    virtual void Beep() = 0;
    // The rows of the screen the user can see, from row 1: a terminal of 24 rows shows 1 to 24.
    virtual int VisibleRows() const { return ScreenRows; }
};
