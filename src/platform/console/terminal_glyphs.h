// The bytes a terminal is sent for each code page 437 character, in the character set of the
// locale it runs in: UTF-8 as a rule; in another character set each glyph it has (converted with
// iconv, no transliteration), and for the box, shade, block and arrow characters it lacks ASCII
// stand-ins ("+", "-", "|", "#", ...), "?" for any other.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/key_decoder.h"

class GlyphTable {
public:
    // Every character as the UTF-8 of its glyph.
    static const GlyphTable& Utf8();
    // For a character set by its name as nl_langinfo(CODESET) gives it ("UTF-8",
    // "ANSI_X3.4-1968", "ISO-8859-1"); one that iconv does not know is taken as ASCII.
    static GlyphTable ForCodeset(std::string_view codeset);

    const std::string& operator[](std::uint8_t character) const { return bytes_[character]; }
    // For the keys typed in the same set: the character of each byte of 128 or more, the reverse
    // of the glyphs that are one such byte; nothing for UTF-8.
    std::optional<ByteCharacters> CharactersOfBytes() const;

private:
    std::array<std::string, 256> bytes_;
    bool utf8_ = false;
};

// The character set of the locale that LC_ALL, LC_CTYPE and LANG choose. A locale that is not
// installed is known by the character set its name carries ("de_DE.UTF-8"), else it is the C
// locale's, as setlocale would fall back to.
std::string LocaleCodeset(std::string_view lcAll, std::string_view lcCtype, std::string_view lang);
