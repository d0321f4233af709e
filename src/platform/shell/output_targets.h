// The targets of a command's output: the console it runs on, or the file or device a
// redirection names, opened before the command runs.
#pragma once

#include <memory>

#include "platform/shell/command_output.h"
#include "platform/shell/command_words.h"
#include "platform/shell/unique_fd.h"

class ShellConsole;
struct ShellContext;

class ConsoleOutput final : public CommandOutput {
public:
    explicit ConsoleOutput(ShellConsole& console) : console_(console) {}
    void Write(std::string_view bytes) override;

private:
    ShellConsole& console_;
};

// A host file open for writing. A failed write is dropped, as the DOS processor drops it.
class FileOutput final : public CommandOutput {
public:
    explicit FileOutput(UniqueFd fd) : fd_(std::move(fd)) {}
    void Write(std::string_view bytes) override;
    void Close() override { fd_.Reset(); }

private:
    UniqueFd fd_;
};

// The target opened (a file created or emptied for ">", appended to for ">>"), or null when it
// cannot be: the processor's message is then on the console and the command must not run.
std::unique_ptr<CommandOutput> OpenOutputTarget(const OutputRedirection& redirection,
                                                ShellContext& context);
