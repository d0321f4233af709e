// Keys from a pipe or a file: each byte is a key, 0 and the byte after it one two-character key.
// A script's keys are all pending at once, so that one script answers every question: a poll
// (the ESC checks) takes a pending key only when it is ESC, and leaves any other for the next wait.
#pragma once

#include <memory>
#include <string>

#include "platform/console/byte_source.h"
#include "platform/console/keyboard.h"

class PipeKeyboard : public Keyboard {
public:
    explicit PipeKeyboard(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

    // Nothing also once the input has ended.
    std::optional<Key> Poll() override;
    // Fails with InputPastEndOfFile once the input has ended.
    KeyResult Wait() override;
    // Keeps every key: a script's keys are its answers, not keys typed ahead by mistake.
    void DiscardPending() override {}

private:
    std::unique_ptr<ByteSource> source_;
};

// Keys given as a string, delivered as a pipe delivers them: the keyboard of a viewer with no
// terminal to read (an empty string: no key comes, so it leaves at once), and of tests.
class StringKeyboard : public PipeKeyboard {
public:
    explicit StringKeyboard(std::string keys)
        : StringKeyboard(new StringByteSource(std::move(keys))) {}
    // Keys (bytes) not yet taken.
    std::size_t Remaining() const { return script_->Remaining(); }

private:
    // The base owns the script; this keeps a view of it.
    explicit StringKeyboard(StringByteSource* script)
        : PipeKeyboard(std::unique_ptr<ByteSource>(script)), script_(script) {}

    StringByteSource* script_;
};
