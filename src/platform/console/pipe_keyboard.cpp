#include "platform/console/pipe_keyboard.h"

namespace {
constexpr std::uint8_t Escape = 27;
}

std::optional<Key> PipeKeyboard::Poll() {
    if (source_->Peek(false) != Escape) return std::nullopt;
    source_->Take();
    return Key{static_cast<char>(Escape)};
}

KeyResult PipeKeyboard::Wait() {
    auto first = source_->Peek(true);
    if (!first) return KeyResult{std::nullopt, ErrorCode::InputPastEndOfFile};
    source_->Take();
    if (*first != 0) return KeyResult{Key{static_cast<char>(*first)}, ErrorCode::None};
    // A 0 as the last byte of the input stands for a key the script could not name.
    auto second = source_->Peek(true);
    if (second) source_->Take();
    return KeyResult{Key{0, static_cast<char>(second.value_or(0))}, ErrorCode::None};
}
