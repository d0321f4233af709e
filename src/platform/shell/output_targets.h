// The targets of a command's output: the console it runs on, or the file or device a
// redirection names, opened before the command runs.
#pragma once

#include <memory>

#include "platform/posix/host_fd.h"
#include "platform/shell/command_output.h"
#include "platform/shell/command_words.h"

class ShellConsole;
struct ShellContext;

class ConsoleOutput final : public CommandOutput {
public:
    explicit ConsoleOutput(ShellConsole& console) : console_(console) {}
    void Write(std::string_view bytes) override;

private:
    ShellConsole& console_;
};

// A host file open for writing. After a failed write nothing more is written, as the DOS
// processor drops what it cannot write, and the failure is remembered for the command to see.
class FileOutput final : public CommandOutput {
public:
    FileOutput(HostFileSystem& fs, HostFd fd) : fs_(fs), fd_(std::move(fd)) {}
    void Write(std::string_view bytes) override;
    void Close() override;
    bool Failed() const override { return failed_; }

private:
    HostFileSystem& fs_;
    HostFd fd_;
    bool failed_ = false;
};

// The target opened (a file created or emptied for ">", appended to for ">>"), or null when it
// cannot be: the processor's message is then on the console and the command must not run.
// A file is never opened through a symlink, and a FIFO, device or socket in its place is refused
// as the host file system refuses it.
std::unique_ptr<CommandOutput> OpenOutputTarget(const OutputRedirection& redirection,
                                                ShellContext& context);
