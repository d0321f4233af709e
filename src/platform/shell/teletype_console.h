// The console of the program in process: command output written onto the screen as a teletype
// would, character by character from the cursor, so that the console's rules for line ends and
// scrolling hold. A viewer draws on the same console.
#pragma once

#include "platform/console/console.h"
#include "platform/shell/command_processor.h"

class TeletypeConsole final : public ShellConsole {
public:
    explicit TeletypeConsole(Console& console) : console_(console) {}

    // Printable bytes through WriteText, CR LF and a lone LF as a line end, a lone CR back to
    // column 1, a tab as blanks to the next eighth column.
    void WriteOutput(std::string_view bytes) override;
    Console& Screen() override { return console_; }

private:
    void WriteRun(std::string_view run);
    void Control(char c);

    Console& console_;
    bool pendingCarriageReturn_ = false;  // a CR whose LF may come with the next write
};
