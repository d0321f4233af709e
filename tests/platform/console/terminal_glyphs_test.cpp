#include "platform/console/terminal_glyphs.h"

#include <gtest/gtest.h>

#include "platform/text/cp437.h"

namespace {

TEST(TerminalGlyphs, Utf8IsEveryGlyph) {
    for (int c = 0; c < 256; ++c) {
        const auto character = static_cast<std::uint8_t>(c);
        std::string utf8;
        AppendUtf8(utf8, Cp437ToUnicode(character));
        EXPECT_EQ(GlyphTable::Utf8()[character], utf8) << c;
        EXPECT_EQ(GlyphTable::ForCodeset("utf8")[character], utf8) << c;
    }
}

TEST(TerminalGlyphs, AsciiStandIns) {
    // The C locale's character set, and one iconv does not know: the same.
    for (const char* codeset : {"ANSI_X3.4-1968", "NO-SUCH-CHARSET"}) {
        const GlyphTable table = GlyphTable::ForCodeset(codeset);
        const std::pair<std::uint8_t, const char*> cases[] = {
            {'A', "A"},   {' ', " "},  {0, " "},    {0xC9, "+"}, {0xBB, "+"}, {0xC4, "-"},
            {0xCD, "="},  {0xB3, "|"}, {0xBA, "|"}, {0xC5, "+"}, {0xCE, "+"}, {0xDB, "#"},
            {0xB0, "."},  {0xB1, ":"}, {0xB2, "#"}, {0xDC, "#"}, {0x1A, ">"}, {0x18, "^"},
            {0x82, "?"},  {0x01, "?"}, {0x7F, "?"}, {0xFA, "."},
        };
        for (const auto& [character, shown] : cases)
            EXPECT_EQ(table[character], shown) << codeset << ": " << int(character);
        for (int c = 0; c < 256; ++c) {
            const std::string& bytes = table[static_cast<std::uint8_t>(c)];
            ASSERT_EQ(bytes.size(), 1u) << codeset << ": " << c;
            EXPECT_TRUE(bytes[0] >= 0x20 && bytes[0] < 0x7F) << codeset << ": " << c;
        }
    }
}

TEST(TerminalGlyphs, ACharacterSetsOwnGlyphsFirst) {
    const GlyphTable latin1 = GlyphTable::ForCodeset("ISO-8859-1");
    EXPECT_EQ(latin1[0x82], "\xe9");  // e acute
    EXPECT_EQ(latin1[0xAB], "\xbd");  // one half
    EXPECT_EQ(latin1[0xC4], "-");     // no box characters in Latin-1
    // Code page 437 itself has every glyph but those of the control codes.
    const GlyphTable cp437 = GlyphTable::ForCodeset("IBM437");
    for (int c = 0x80; c < 256; ++c)
        EXPECT_EQ(cp437[static_cast<std::uint8_t>(c)], std::string(1, static_cast<char>(c))) << c;
    EXPECT_EQ(cp437[0x01], "?");
}

// The keys of a terminal in a locale that is not UTF-8 are read in its set: each byte as the
// character of the same glyph, the bytes of a glyph code page 437 lacks dropped, the other keys
// as before. UTF-8 needs no table.
TEST(TerminalGlyphs, KeysAreReadInTheScreensCharacterSet) {
    EXPECT_FALSE(GlyphTable::Utf8().CharactersOfBytes());
    const std::optional<ByteCharacters> latin1 =
        GlyphTable::ForCodeset("ISO-8859-1").CharactersOfBytes();
    const std::optional<ByteCharacters> ascii =
        GlyphTable::ForCodeset("ANSI_X3.4-1968").CharactersOfBytes();
    ASSERT_TRUE(latin1 && ascii);
    struct Case {
        const char* bytes;
        std::optional<Key> latin1;  // the first key, nothing for bytes dropped
        std::optional<Key> ascii;
    };
    const Case cases[] = {
        {"\xe9", Key{'\x82'}, std::nullopt},      // e acute
        {"\xc9", Key{'\x90'}, std::nullopt},      // E acute
        {"\xbd", Key{'\xab'}, std::nullopt},      // one half
        {"\xa4", std::nullopt, std::nullopt},      // the currency sign: none in code page 437
        {"\xc3\xa9", std::nullopt, std::nullopt},  // UTF-8's e acute: A tilde, then (c)
        {"a", Key{'a'}, Key{'a'}},
        {"\x1b[A", Key{0, ScanCode::Up}, Key{0, ScanCode::Up}},
    };
    for (const Case& test : cases) {
        const KeyParse inLatin1 = DecodeKey(test.bytes, &*latin1);
        const KeyParse inAscii = DecodeKey(test.bytes, &*ascii);
        EXPECT_EQ(inLatin1.Status, ParseStatus::Accepted) << test.bytes;
        EXPECT_EQ(inLatin1.Decoded, test.latin1) << test.bytes;
        EXPECT_EQ(inAscii.Decoded, test.ascii) << test.bytes;
    }
    EXPECT_EQ(DecodeKey("\xc3\xa9", &*latin1).Length, 1u) << "one byte a character";
    EXPECT_EQ(DecodeKey("\xc3\xa9").Decoded, Key{'\x82'}) << "UTF-8 without a table";
}

TEST(TerminalGlyphs, LocaleCodeset) {
    EXPECT_EQ(LocaleCodeset("C.UTF-8", "", ""), "UTF-8");
    EXPECT_EQ(LocaleCodeset("", "", "C"), "ANSI_X3.4-1968");
    EXPECT_EQ(LocaleCodeset("", "", ""), "ANSI_X3.4-1968");
    EXPECT_EQ(LocaleCodeset("POSIX", "", "C.UTF-8"), "ANSI_X3.4-1968") << "LC_ALL first";
    EXPECT_EQ(LocaleCodeset("", "C.UTF-8", "C"), "UTF-8") << "then LC_CTYPE";
    // A locale that is not installed: the character set its name carries.
    EXPECT_EQ(LocaleCodeset("", "", "xx_NOWHERE.UTF-8@euro"), "UTF-8");
    EXPECT_EQ(LocaleCodeset("", "", "xx_NOWHERE"), "ANSI_X3.4-1968");
}

}  // namespace
