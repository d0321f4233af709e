// The printer device PRN: the bytes written to it go, converted from code page 437 to UTF-8, to
// the standard input of the host's printer command (TAVORIN_PRN, words split at blanks, "lpr"
// when unset). The command is started with an argument vector, never through a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/drive_map.h"
#include "platform/posix/host_fd.h"
#include "platform/shell/command_output.h"

class ShellConsole;

// The printer command's words.
std::vector<std::string> PrinterCommand(const EnvironmentLookup& environment);

// Code page 437 text as UTF-8 for the printer: tab, line feed, form feed and carriage return
// stay control characters; every other byte becomes the character its glyph shows.
std::string PrinterText(std::string_view bytes);

// Keeps the bytes in an anonymous file until Close, then runs the printer command over them, so
// a printer command that does not read its input can neither block nor break the writer.
class PrinterOutput final : public CommandOutput {
public:
    PrinterOutput(std::vector<std::string> command, ShellConsole& console, HostFileSystem& fs);
    ~PrinterOutput() override;

    void Write(std::string_view bytes) override;
    // Runs the printer command when anything was written. Prints "Write fault error writing
    // device PRN" to the console when the bytes could not be kept, the command cannot be started
    // or it ends with a status other than 0.
    void Close() override;

private:
    std::vector<std::string> command_;
    ShellConsole& console_;
    HostFileSystem& fs_;
    HostFd buffer_;
    bool failed_ = false;
    bool written_ = false;
    bool closed_ = false;
};
