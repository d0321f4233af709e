// The targets of a command's output: the console it runs on, or the file or device a
// redirection names, opened before the command runs.
#pragma once

#include <memory>

#include "platform/error_code.h"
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

// A host file open for writing, on a drive. After a failed write nothing more is written, as the
// DOS processor drops what it cannot write, and the failure is remembered for the command and
// the processor to see.
class FileOutput final : public CommandOutput {
public:
    FileOutput(HostFileSystem& fs, HostFd fd, char drive)
        : fs_(fs), fd_(std::move(fd)), drive_(drive) {}
    void Write(std::string_view bytes) override;
    void Close() override;
    std::optional<std::string> FailureMessage() const override;
    ErrorCode HostFailure() const override { return failure_; }

private:
    void Fail(int error);

    HostFileSystem& fs_;
    HostFd fd_;
    char drive_;
    ErrorCode failure_ = ErrorCode::None;
};

// The target opened (a file created or emptied for ">", appended to for ">>"), or null when it
// cannot be: the processor's message is then on the console, the failure noted in the context,
// and the command must not run.
// A file is never opened through a symlink, and a FIFO, device or socket in its place is refused
// as the host file system refuses it.
std::unique_ptr<CommandOutput> OpenOutputTarget(const OutputRedirection& redirection,
                                                ShellContext& context);
