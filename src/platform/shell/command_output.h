// Where a command writes: the console, a file, or a device. Commands write code page 437 bytes
// with CR LF line ends, as DOS programs do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/error_code.h"

class CommandOutput {
public:
    virtual ~CommandOutput() = default;
    virtual void Write(std::string_view bytes) = 0;
    // The command has ended: a device that sends its bytes on does it here.
    virtual void Close() {}
    // Some of the bytes written did not arrive, so what the output holds is cut short.
    bool Failed() const { return FailureMessage().has_value(); }
    // What the processor says of the failure, or nothing while there is none.
    virtual std::optional<std::string> FailureMessage() const { return std::nullopt; }
    // A file that could not be written whole: the host's error. None for the console and the
    // devices, whose failures are messages only.
    virtual ErrorCode HostFailure() const { return ErrorCode::None; }
    void WriteLine(std::string_view text) {
        Write(text);
        Write("\r\n");
    }
};

class NullOutput final : public CommandOutput {
public:
    void Write(std::string_view) override {}
};
