// The console of the processor as a program of its own: output to standard output, shown as
// UTF-8 text with LF line ends when that is a terminal and written as it is otherwise, and the
// full-screen console opened only when a viewer asks for it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/shell/command_processor.h"

// Code page 437 output as terminal text: CR LF and a lone LF as LF, a lone CR and a tab kept,
// every other byte as the character its glyph shows (so no byte can reach the terminal as a
// control sequence). pendingCarriageReturn carries a CR at the end of one write to the next.
std::string TerminalText(std::string_view bytes, bool& pendingCarriageReturn);

class StandardOutputConsole final : public ShellConsole {
public:
    StandardOutputConsole();
    ~StandardOutputConsole() override;

    void WriteOutput(std::string_view bytes) override;
    Console& Screen() override;

private:
    struct ScreenDevices;

    bool terminal_;
    bool pendingCarriageReturn_ = false;
    std::unique_ptr<ScreenDevices> screen_;
};
