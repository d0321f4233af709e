// A console for tests: the screen model with no device, and keys scripted as a string.
#pragma once

#include <string>

#include "platform/console/console.h"
#include "screen/active_console.h"

class SilentDisplay : public Display {
public:
    void Present(const ScreenModel&) override {}
    void Invalidate() override {}
    void Finish(const ScreenModel&) override {}
    void Beep() override { ++Beeps; }
    int Beeps = 0;
};

// Keys as a pipe delivers them: a single poll takes only a pending ESC.
class StringKeyboard : public Keyboard {
public:
    explicit StringKeyboard(std::string keys = {}) : keys_(std::move(keys)) {}
    void Type(const std::string& more) { keys_ += more; }
    std::optional<Key> Poll() override {
        if (next_ < keys_.size() && keys_[next_] == 27) return Key{keys_[next_++], 0};
        return std::nullopt;
    }
    KeyResult Wait() override {
        if (next_ >= keys_.size()) return {std::nullopt, ErrorCode::InputPastEndOfFile};
        Key key{keys_[next_++], 0};
        if (key.First == 0 && next_ < keys_.size()) key.Second = keys_[next_++];
        return {key, ErrorCode::None};
    }
    void DiscardPending() override { next_ = keys_.size(); }
    std::size_t Remaining() const { return keys_.size() - next_; }

private:
    std::string keys_;
    std::size_t next_ = 0;
};

struct ModelConsole {
    explicit ModelConsole(std::string keys = {}, bool interactive = false)
        : keyboard(std::move(keys)), binding(console, interactive) {}
    ScreenModel& Model() { return console.Model(); }
    // The characters of one row, trailing blanks kept.
    std::string Row(int row) const {
        std::string text;
        for (int c = 1; c <= ScreenColumns; ++c) text += static_cast<char>(console.Model().At(row, c).Character);
        return text;
    }
    std::string Text(int row, int column, std::size_t length) const { return Row(row).substr(column - 1, length); }

    SilentDisplay display;
    StringKeyboard keyboard;
    Console console{display, keyboard};
    ConsoleBinding binding;
};
