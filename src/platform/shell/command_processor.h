// The command processor: one command text run as the DOS command processor runs it, with its
// internal commands, redirection, devices and the external programs the catalogue needs.
// Nothing here is ever passed to a host shell.
#pragma once

#include <string_view>

#include "platform/console/console.h"
#include "platform/dos/dos_machine.h"
#include "platform/dos/drive_map.h"

// Where a command's output goes when it is not redirected: the console it runs on.
class ShellConsole {
public:
    virtual ~ShellConsole() = default;
    // Code page 437 bytes with CR LF line ends, as a program writes them to the console.
    virtual void WriteOutput(std::string_view bytes) = 0;
    // The full-screen console a viewer draws on.
    virtual Console& Screen() = 0;
};

struct ShellContext {
    DosMachine& dos;
    ShellConsole& output;
    EnvironmentLookup environment;  // TAVORIN_PRN names the printer command
};

// Runs the text to its end. Failures print the processor's messages to the output and raise
// nothing; a caller judges the outcome by what is left on disk. A redirected output that could
// not be written whole is reported on the console.
void RunCommandText(std::string_view text, ShellContext& context);
