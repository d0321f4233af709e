#include "platform/console/key_decoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/text/cp437.h"

namespace {

constexpr char Escape = 27;
// A sequence that runs longer than this without its final byte is not a key any terminal sends.
constexpr std::size_t LongestSequence = 32;

KeyParse Accept(std::size_t length, std::optional<Key> key) {
    return {ParseStatus::Accepted, length, key};
}
KeyParse NeedMore() { return {ParseStatus::NeedMore, 0, std::nullopt}; }
KeyParse Reject() { return {ParseStatus::Rejected, 0, std::nullopt}; }

Key Extended(char scanCode) { return Key{0, scanCode}; }
const Key UnknownKey = Extended(0);

std::uint8_t Byte(std::string_view bytes, std::size_t index) {
    return static_cast<std::uint8_t>(bytes[index]);
}

// The key of "ESC [ number ~" (also rxvt's "$", "^" and "@" endings).
Key TildeKey(int number) {
    switch (number) {
        case 1:
        case 7: return Extended(ScanCode::Home);
        case 2: return Extended(ScanCode::Insert);
        case 3: return Extended(ScanCode::Delete);
        case 4:
        case 8: return Extended(ScanCode::End);
        case 5: return Extended(ScanCode::PageUp);
        case 6: return Extended(ScanCode::PageDown);
        default: break;
    }
    if (number >= 11 && number <= 15)
        return Extended(static_cast<char>(ScanCode::F1 + number - 11));
    if (number >= 17 && number <= 21)
        return Extended(static_cast<char>(ScanCode::F1 + 5 + number - 17));
    return UnknownKey;
}

// The key of a sequence that ends in a letter: cursor keys, Home and End, F1 to F4.
Key LetterKey(char final) {
    switch (final) {
        case 'A': return Extended(ScanCode::Up);
        case 'B': return Extended(ScanCode::Down);
        case 'C': return Extended(ScanCode::Right);
        case 'D': return Extended(ScanCode::Left);
        case 'H': return Extended(ScanCode::Home);
        case 'F': return Extended(ScanCode::End);
        case 'P':
        case 'Q':
        case 'R':
        case 'S': return Extended(static_cast<char>(ScanCode::F1 + final - 'P'));
        case 'Z': return Extended(ScanCode::ShiftTab);
        default: return UnknownKey;
    }
}

// The numbers of a parameter string "1;5"; nothing when it holds anything but digits and ";".
std::optional<std::vector<int>> Numbers(std::string_view parameters) {
    std::vector<int> numbers{0};
    for (char c : parameters) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 10000);
        } else {
            return std::nullopt;
        }
    }
    return numbers;
}

Key CsiKey(std::string_view parameters, char final) {
    auto numbers = Numbers(parameters);
    if (!numbers) return UnknownKey;  // private forms ("ESC[?", "ESC[<") are reports, not keys
    if (final == '~' || final == '$' || final == '^' || final == '@')
        return TildeKey(numbers->front());
    return LetterKey(final);
}

bool IsFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

KeyParse ParsePlainByte(std::string_view bytes) {
    const std::uint8_t byte = Byte(bytes, 0);
    if (byte >= 0x80 || byte == Escape) return Reject();
    if (byte == 127 || byte == 8) return Accept(1, Key{8});
    if (byte == 0) return Accept(1, Extended(ScanCode::CtrlAt));
    return Accept(1, Key{static_cast<char>(byte)});
}

KeyParse ParseLoneEscape(std::string_view bytes) {
    if (bytes[0] != Escape) return Reject();
    if (bytes.size() == 1) return NeedMore();
    if (bytes[1] == '[' || bytes[1] == 'O') return Reject();
    return Accept(1, Key{Escape});
}

KeyParse ParseCsiSequence(std::string_view bytes) {
    if (bytes[0] != Escape) return Reject();
    if (bytes.size() < 2) return NeedMore();
    if (bytes[1] != '[') return Reject();
    if (bytes.size() < 3) return NeedMore();
    if (bytes[2] == '[') {  // linux console: ESC [ [ A to E are F1 to F5
        if (bytes.size() < 4) return NeedMore();
        const char final = bytes[3];
        return Accept(4, final >= 'A' && final <= 'E'
                             ? Extended(static_cast<char>(ScanCode::F1 + final - 'A'))
                             : UnknownKey);
    }
    std::size_t end = 2;
    while (end < bytes.size() && Byte(bytes, end) >= 0x30 && Byte(bytes, end) <= 0x3F) ++end;
    const std::size_t parametersEnd = end;
    // rxvt ends shifted keys in "$", which is otherwise an intermediate byte.
    while (end < bytes.size() && bytes[end] != '$' && Byte(bytes, end) >= 0x20 &&
           Byte(bytes, end) <= 0x2F)
        ++end;
    if (end == bytes.size()) return end >= LongestSequence ? Accept(end, UnknownKey) : NeedMore();
    const std::uint8_t final = Byte(bytes, end);
    if (final != '$' && !IsFinalByte(final))
        return Accept(end, UnknownKey);  // cut by a byte of another key
    if (end != parametersEnd) return Accept(end + 1, UnknownKey);
    return Accept(end + 1, CsiKey(bytes.substr(2, parametersEnd - 2), static_cast<char>(final)));
}

KeyParse ParseSs3Sequence(std::string_view bytes) {
    if (bytes[0] != Escape) return Reject();
    if (bytes.size() < 2) return NeedMore();
    if (bytes[1] != 'O') return Reject();
    std::size_t end = 2;
    while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
    if (end == bytes.size()) return end >= LongestSequence ? Accept(end, UnknownKey) : NeedMore();
    if (!IsFinalByte(Byte(bytes, end))) return Accept(end, UnknownKey);
    return Accept(end + 1, LetterKey(bytes[end]));
}

KeyParse ParseUtf8Character(std::string_view bytes) {
    const std::uint8_t lead = Byte(bytes, 0);
    if (lead < 0x80) return Reject();
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0) return Accept(1, std::nullopt);  // a stray continuation or an invalid lead
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t index = 1; index < length; ++index) {
        if (index == bytes.size()) return NeedMore();
        const std::uint8_t next = Byte(bytes, index);
        if ((next & 0xC0) != 0x80) return Accept(1, std::nullopt);
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool overlong =
        (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    if (overlong || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return Accept(1, std::nullopt);
    auto byte = UnicodeToCp437(codePoint);
    if (!byte) return Accept(length, std::nullopt);
    return Accept(length, Key{static_cast<char>(*byte)});
}

KeyParse ParseCharsetByte(std::string_view bytes, const ByteCharacters& characters) {
    const std::uint8_t byte = Byte(bytes, 0);
    if (byte < 0x80) return Reject();
    const std::uint8_t character = characters[byte - 0x80];
    if (character == 0) return Accept(1, std::nullopt);
    return Accept(1, Key{static_cast<char>(character)});
}

KeyParse DecodeKey(std::string_view bytes, const ByteCharacters* characters) {
    for (auto parse : {ParsePlainByte, ParseLoneEscape, ParseCsiSequence, ParseSs3Sequence}) {
        KeyParse result = parse(bytes);
        if (result.Status != ParseStatus::Rejected) return result;
    }
    KeyParse result =
        characters ? ParseCharsetByte(bytes, *characters) : ParseUtf8Character(bytes);
    if (result.Status != ParseStatus::Rejected) return result;
    return Accept(1, std::nullopt);  // unreachable: every byte has a parser
}

KeyParse DecodeKeyAfterPause(std::string_view bytes, const ByteCharacters* characters) {
    KeyParse result = DecodeKey(bytes, characters);
    if (result.Status != ParseStatus::NeedMore) return result;
    if (bytes[0] != Escape) return Accept(1, std::nullopt);
    if (bytes.size() == 1) return Accept(1, Key{Escape});
    return Accept(bytes.size(), UnknownKey);
}
