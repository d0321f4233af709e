// Decodes the bytes a terminal sends for key presses into keys: plain bytes, the escape sequences
// of function, cursor and editing keys (as 0 and the PC scan code), and UTF-8 characters (as the
// code page 437 byte with the same glyph), or in a locale of another character set its bytes
// (likewise).
//
// Each parser looks at the start of a byte string and accepts (a key, or bytes to drop), rejects
// (not its kind of input), or asks for more bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/console/keyboard.h"

enum class ParseStatus { Accepted, Rejected, NeedMore };

struct KeyParse {
    ParseStatus Status = ParseStatus::Rejected;
    std::size_t Length = 0;      // bytes taken when accepted
    std::optional<Key> Decoded;  // nothing when the bytes taken are dropped
    bool operator==(const KeyParse&) const = default;
};

// PC scan codes of the keys that have no character of their own.
namespace ScanCode {
inline constexpr char F1 = 59;  // F2 to F10 follow, 60 to 68
inline constexpr char Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77;
inline constexpr char End = 79, Down = 80, PageDown = 81, Insert = 82, Delete = 83;
inline constexpr char ShiftTab = 15;
inline constexpr char CtrlAt = 3;  // Ctrl-@ sends byte 0
}  // namespace ScanCode

// Pre for every parser: !bytes.empty().

// A byte below 128 other than ESC: backspace as 127 or 8 gives 8; 0 (Ctrl-@) gives 0 and 3.
KeyParse ParsePlainByte(std::string_view bytes);
// ESC not followed by "[" or "O": the ESC key alone, whatever follows is a key of its own.
KeyParse ParseLoneEscape(std::string_view bytes);
// ESC "[" sequences: xterm and vt forms ("ESC[A", "ESC[1;5A", "ESC[3~"), rxvt's "$" ending and
// the linux console's "ESC[[A" for F1 to F5. Modifiers are accepted and ignored.
KeyParse ParseCsiSequence(std::string_view bytes);
// ESC "O" sequences: F1 to F4 and the cursor keys in application mode, digits tolerated.
KeyParse ParseSs3Sequence(std::string_view bytes);
// A UTF-8 character: accepted as its code page 437 byte, or dropped when it has none or is invalid.
KeyParse ParseUtf8Character(std::string_view bytes);

// For a terminal whose locale's character set is not UTF-8 (one byte a character): the code page
// 437 character with the glyph of each byte from 128 to 255, 0 for a byte with none.
using ByteCharacters = std::array<std::uint8_t, 128>;
// A byte of 128 or more in such a set: accepted as its character, or dropped when it has none.
KeyParse ParseCharsetByte(std::string_view bytes, const ByteCharacters& characters);

// The first key of the bytes, by whichever parser accepts them; with characters, bytes of 128 or
// more are those of that set rather than UTF-8.
KeyParse DecodeKey(std::string_view bytes, const ByteCharacters* characters = nullptr);
// The same when no further byte will come soon (the ESC delay has passed, or the input ended):
// ESC alone is the ESC key, ESC with a sequence cut short is an unknown key, a cut-short UTF-8
// character is dropped.
KeyParse DecodeKeyAfterPause(std::string_view bytes, const ByteCharacters* characters = nullptr);
