// Code page 437, the character set of the screen and of every text the system writes, and its
// Unicode glyphs. The control-code bytes 1-31 and 127 are shown as their graphic glyphs (smiley,
// heart, ..., house) the way the text screen draws them; byte 0 shows as a blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

char32_t Cp437ToUnicode(std::uint8_t byte);

// The byte whose glyph is the code point, or nothing. A blank is 32, never 0; a few look-alike
// code points (Greek small beta for the sharp s, the micro sign's Greek mu, ...) map to the same
// byte.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

// Appends the UTF-8 form of a code point; a surrogate or a value beyond U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& text, char32_t codePoint);

// A code page 437 byte string as UTF-8 text, glyph for glyph.
std::string Cp437ToUtf8(std::string_view bytes);
