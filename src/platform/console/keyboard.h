// Where keys come from. A key is one character, or two when the first is 0 (function, cursor
// and editing keys, with the PC scan code as the second).
#pragma once

#include <optional>
#include <string>

#include "platform/error_code.h"

struct Key {
    char First = 0;
    char Second = 0;  // the scan code when First is 0
    bool IsExtended() const { return First == 0; }
    std::string Characters() const {
        return IsExtended() ? std::string{'\0', Second} : std::string(1, First);
    }
    bool operator==(const Key&) const = default;
};

struct KeyResult {
    std::optional<Key> Pressed;  // set unless Error says why not
    ErrorCode Error = ErrorCode::None;
};

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // A single poll, as the ESC checks make it: returns at once with a key or nothing. A pipe
    // hands out a pending key here only when it is ESC, keeping others for a waiting read.
    virtual std::optional<Key> Poll() = 0;
    // Waits for one key; when the input has ended, fails with InputPastEndOfFile.
    virtual KeyResult Wait() = 0;
    // Drops every key typed ahead (the standard error report does this).
    virtual void DiscardPending() = 0;
};
