#include "platform/console/console.h"

#include "platform/posix/clock_nanoseconds.h"

namespace {

// Writes and polls show the screen at most this often while no key is waited for, so that a long
// run of updates (the processing screen) stays cheap on a slow terminal and still looks live.
constexpr std::int64_t PresentIntervalNanoseconds = 40'000'000;

// The monotonic clock as the kernel's last tick saw it: a few milliseconds coarse, which the
// pacing's 40 does not mind, and read without asking the hardware, as every write asks it.
std::int64_t CoarseNowNanoseconds() { return ClockNanoseconds(CLOCK_MONOTONIC_COARSE); }

constexpr char Enter = 13;
constexpr char Backspace = 8;

}  // namespace

Console::~Console() { Finish(); }

void Console::Changed() {
    if (CoarseNowNanoseconds() - lastPresent_ >= PresentIntervalNanoseconds) Present();
}

void Console::Present() {
    display_.Present(model_);
    lastPresent_ = CoarseNowNanoseconds();
}

void Console::ClearScreen() {
    model_.ClearScreen();
    Changed();
}

ErrorCode Console::SetColour(int foreground, int background) {
    return model_.SetColour(foreground, background);
}

ErrorCode Console::SetPaletteEntry(int entry, int egaColour) {
    const ErrorCode result = model_.SetPaletteEntry(entry, egaColour);
    Changed();
    return result;
}

ErrorCode Console::MoveCursor(int row, int column) { return model_.MoveCursor(row, column); }

void Console::WriteText(std::string_view text) {
    model_.WriteText(text);
    Changed();
}

void Console::WriteLine(std::string_view text) {
    model_.WriteLine(text);
    Changed();
}

void Console::PadToColumn(int column) {
    model_.PadToColumn(column);
    Changed();
}

std::optional<Key> Console::PollKey() {
    // Paced like a write: a poll comes after every description line read, and showing the
    // screen each time would cost more than the reading.
    Changed();
    return keyboard_.Poll();
}

KeyResult Console::WaitKey() {
    Present();
    return keyboard_.Wait();
}

void Console::DiscardPendingKeys() { keyboard_.DiscardPending(); }

LineResult Console::ReadLine(std::size_t maxLength) {
    LineResult line;
    for (;;) {
        const KeyResult key = WaitKey();
        if (!key.Pressed) {
            line.Error = key.Error;
            return line;
        }
        if (key.Pressed->IsExtended()) continue;  // no cursor editing in this field
        const char c = key.Pressed->First;
        if (c == Enter) {
            model_.LineEnd();
            Changed();
            return line;
        }
        if (c == Backspace) {
            if (!line.Text.empty()) {
                line.Text.pop_back();
                model_.StepBack();
                model_.PutCharacter(' ');
                model_.StepBack();
            }
        } else if (static_cast<unsigned char>(c) < 32) {
            continue;  // other control keys do nothing
        } else if (line.Text.size() >= maxLength) {
            display_.Beep();
        } else {
            line.Text.push_back(c);
            model_.PutCharacter(static_cast<std::uint8_t>(c));
        }
        Changed();
    }
}

void Console::Invalidate() { display_.Invalidate(); }

void Console::Finish() {
    if (finished_) return;
    finished_ = true;
    display_.Finish(model_);
}
