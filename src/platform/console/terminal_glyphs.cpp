#include "platform/console/terminal_glyphs.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/text/cp437.h"

namespace {

// The ASCII stand-ins of the characters the screens draw with, in ranges of code page 437.
struct StandIn {
    std::uint8_t First;
    std::uint8_t Last;
    char Ascii;
};
// clang-format off
constexpr StandIn StandIns[] = {
    {0x10, 0x10, '>'}, {0x11, 0x11, '<'}, {0x18, 0x18, '^'}, {0x19, 0x19, 'v'},
    {0x1A, 0x1A, '>'}, {0x1B, 0x1B, '<'}, {0x1E, 0x1E, '^'}, {0x1F, 0x1F, 'v'},
    {0x07, 0x07, '*'}, {0x09, 0x09, 'o'}, {0x04, 0x04, '*'},
    {0xB0, 0xB0, '.'}, {0xB1, 0xB1, ':'}, {0xB2, 0xB2, '#'},          // shades
    {0xB3, 0xB3, '|'}, {0xBA, 0xBA, '|'},                             // verticals
    {0xC4, 0xC4, '-'}, {0xCD, 0xCD, '='},                             // horizontals
    {0xB4, 0xB9, '+'}, {0xBB, 0xC3, '+'}, {0xC5, 0xCC, '+'},          // corners and joints
    {0xCE, 0xDA, '+'},
    {0xDB, 0xDF, '#'}, {0xFE, 0xFE, '#'},                             // blocks
    {0xF9, 0xFA, '.'}, {0xF8, 0xF8, 'o'},
};
// clang-format on

char StandInOf(std::uint8_t character) {
    if (character >= 0x20 && character < 0x7F) return static_cast<char>(character);
    for (const StandIn& range : StandIns) {
        if (character >= range.First && character <= range.Last) return range.Ascii;
    }
    return character == 0 ? ' ' : '?';
}

bool IsUtf8(std::string_view codeset) {
    std::string name;
    for (const char c : codeset) {
        if (c != '-' && c != '_') name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name == "UTF8";
}

// A converter from UTF-8, closed on every path.
class FromUtf8 {
public:
    explicit FromUtf8(const std::string& codeset)
        : cd_(::iconv_open(codeset.c_str(), "UTF-8")) {}
    ~FromUtf8() {
        if (Ok()) ::iconv_close(cd_);
    }
    FromUtf8(const FromUtf8&) = delete;
    FromUtf8& operator=(const FromUtf8&) = delete;
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The glyph in the character set, or nothing when it has none. A character set whose
    // glyphs need a shift state, or that would send control bytes, gets none from here.
    std::optional<std::string> Convert(const std::string& utf8) {
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string in = utf8;
        char out[16];
        char* inPointer = in.data();
        std::size_t inLeft = in.size();
        char* outPointer = out;
        std::size_t outLeft = sizeof out;
        if (::iconv(cd_, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        const std::size_t glyphBytes = sizeof out - outLeft;
        if (::iconv(cd_, nullptr, nullptr, &outPointer, &outLeft) == static_cast<std::size_t>(-1) ||
            sizeof out - outLeft != glyphBytes || glyphBytes == 0)
            return std::nullopt;
        std::string glyph(out, glyphBytes);
        const bool control = std::ranges::any_of(glyph, [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7F;
        });
        if (control) return std::nullopt;
        return glyph;
    }

private:
    iconv_t cd_;
};

// The part of a locale name between "." and "@" ("de_DE.UTF-8@euro": "UTF-8").
std::string_view CodesetOfName(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {};
    name.remove_prefix(dot + 1);
    return name.substr(0, name.find('@'));
}

}  // namespace

const GlyphTable& GlyphTable::Utf8() {
    static const GlyphTable table = [] {
        GlyphTable utf8;
        utf8.utf8_ = true;
        for (int c = 0; c < 256; ++c)
            AppendUtf8(utf8.bytes_[static_cast<std::size_t>(c)],
                       Cp437ToUnicode(static_cast<std::uint8_t>(c)));
        return utf8;
    }();
    return table;
}

GlyphTable GlyphTable::ForCodeset(std::string_view codeset) {
    if (IsUtf8(codeset)) return Utf8();
    GlyphTable table;
    FromUtf8 converter{std::string(codeset)};
    for (int c = 0; c < 256; ++c) {
        const auto character = static_cast<std::uint8_t>(c);
        std::optional<std::string> glyph;
        if (converter.Ok() && character != 0) glyph = converter.Convert(Utf8()[character]);
        table.bytes_[character] = glyph ? *glyph : std::string(1, StandInOf(character));
    }
    return table;
}

std::optional<ByteCharacters> GlyphTable::CharactersOfBytes() const {
    if (utf8_) return std::nullopt;
    ByteCharacters characters{};
    for (int c = 1; c < 256; ++c) {
        const std::string& glyph = bytes_[static_cast<std::size_t>(c)];
        if (glyph.size() != 1 || static_cast<std::uint8_t>(glyph[0]) < 0x80) continue;
        characters[static_cast<std::uint8_t>(glyph[0]) - 0x80] = static_cast<std::uint8_t>(c);
    }
    return characters;
}

std::string LocaleCodeset(std::string_view lcAll, std::string_view lcCtype, std::string_view lang) {
    const std::string_view name = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
    const std::string chosen(name.empty() ? "C" : name);
    if (locale_t locale = ::newlocale(LC_CTYPE_MASK, chosen.c_str(), static_cast<locale_t>(0))) {
        std::string codeset = ::nl_langinfo_l(CODESET, locale);
        ::freelocale(locale);
        return codeset;
    }
    const std::string_view named = CodesetOfName(name);
    return named.empty() ? std::string("ANSI_X3.4-1968") : std::string(named);
}
