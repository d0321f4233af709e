#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

Key Extended(int scanCode) { return Key{0, static_cast<char>(scanCode)}; }
Key Plain(int byte) { return Key{static_cast<char>(byte)}; }

// Every key of the bytes as they would come when the terminal then falls silent.
std::vector<Key> DecodeAll(std::string_view bytes) {
    std::vector<Key> keys;
    while (!bytes.empty()) {
        KeyParse parse = DecodeKey(bytes);
        if (parse.Status == ParseStatus::NeedMore) parse = DecodeKeyAfterPause(bytes);
        EXPECT_EQ(parse.Status, ParseStatus::Accepted);
        EXPECT_GT(parse.Length, 0u);
        if (parse.Status != ParseStatus::Accepted || parse.Length == 0) break;
        if (parse.Decoded) keys.push_back(*parse.Decoded);
        bytes.remove_prefix(parse.Length);
    }
    return keys;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<Key> keys;
};

TEST(KeyDecoder, DecodesByteStringsToKeys) {
    const DecodeCase cases[] = {
        {"letter", "a", {Plain('a')}},
        {"enter", "\r", {Plain(13)}},
        {"delete byte is backspace", "\x7f", {Plain(8)}},
        {"ctrl-h is backspace", "\x08", {Plain(8)}},
        {"ctrl-@", std::string(1, '\0'), {Extended(3)}},
        {"escape alone", "\x1b", {Plain(27)}},
        {"escape then a letter", "\x1bx", {Plain(27), Plain('x')}},
        {"two escapes", "\x1b\x1b", {Plain(27), Plain(27)}},
        {"up, csi", "\x1b[A", {Extended(72)}},
        {"up, ss3", "\x1bOA", {Extended(72)}},
        {"ctrl-up", "\x1b[1;5A", {Extended(72)}},
        {"down right left", "\x1b[B\x1b[C\x1b[D", {Extended(80), Extended(77), Extended(75)}},
        {"home forms",
         "\x1b[H\x1bOH\x1b[1~\x1b[7~",
         {Extended(71), Extended(71), Extended(71), Extended(71)}},
        {"end forms",
         "\x1b[F\x1bOF\x1b[4~\x1b[8~",
         {Extended(79), Extended(79), Extended(79), Extended(79)}},
        {"page keys", "\x1b[5~\x1b[6~", {Extended(73), Extended(81)}},
        {"insert delete", "\x1b[2~\x1b[3~", {Extended(82), Extended(83)}},
        {"shift-delete", "\x1b[3;2~", {Extended(83)}},
        {"rxvt shift-insert", "\x1b[2$", {Extended(82)}},
        {"f1 forms",
         "\x1bOP\x1b[11~\x1b[[A\x1b[1;2P",
         {Extended(59), Extended(59), Extended(59), Extended(59)}},
        {"f4 f5", "\x1bOS\x1b[15~", {Extended(62), Extended(63)}},
        {"linux f5", "\x1b[[E", {Extended(63)}},
        {"f6 f10", "\x1b[17~\x1b[21~", {Extended(64), Extended(68)}},
        {"f12 unknown", "\x1b[24~", {Extended(0)}},
        {"shift-tab", "\x1b[Z", {Extended(15)}},
        {"report unknown", "\x1b[?1;2c", {Extended(0)}},
        {"sequence then letter", "\x1b[Ax", {Extended(72), Plain('x')}},
        {"sequence cut short at pause", "\x1b[1;", {Extended(0)}},
        {"sequence cut by escape", "\x1b[1\x1b[A", {Extended(0), Extended(72)}},
        {"utf-8 e acute", "\xc3\xa9", {Plain(0x82)}},
        {"utf-8 light shade", "\xe2\x96\x91", {Plain(176)}},
        {"utf-8 smiley glyph", "\xe2\x98\xba", {Plain(1)}},
        {"utf-8 greek beta as sharp s", "\xce\xb2", {Plain(225)}},
        {"utf-8 without a glyph dropped",
         "\xe2\x82\xac"
         "a",
         {Plain('a')}},
        {"utf-8 four bytes dropped", "\xf0\x9f\x98\x80", {}},
        {"invalid byte dropped",
         "\xff"
         "b",
         {Plain('b')}},
        {"lead without continuation",
         "\xc3"
         "a",
         {Plain('a')}},
        {"overlong dropped",
         "\xe0\x80\xa0"
         "c",
         {Plain('c')}},
        {"cut-short utf-8 at pause", "\xe2\x96", {}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(DecodeAll(testCase.bytes), testCase.keys) << testCase.name;
    }
}

// A terminal may deliver one key's sequence in several reads: every prefix asks for more.
TEST(KeyDecoder, EveryPrefixOfASequenceAsksForMore) {
    for (std::string sequence : {"\x1b[1;5A", "\x1bOP", "\x1b[[B", "\x1b[21~", "\xe2\x96\x91"}) {
        for (std::size_t length = 1; length < sequence.size(); ++length) {
            EXPECT_EQ(DecodeKey(sequence.substr(0, length)).Status, ParseStatus::NeedMore)
                << testing::PrintToString(sequence) << " cut at " << length;
        }
        KeyParse whole = DecodeKey(sequence);
        EXPECT_EQ(whole.Status, ParseStatus::Accepted);
        EXPECT_EQ(whole.Length, sequence.size());
    }
}

TEST(KeyDecoder, ParsersRejectWhatIsNotTheirs) {
    EXPECT_EQ(ParsePlainByte("\x1b").Status, ParseStatus::Rejected);
    EXPECT_EQ(ParsePlainByte("\xc3\xa9").Status, ParseStatus::Rejected);
    EXPECT_EQ(ParseLoneEscape("\x1b[A").Status, ParseStatus::Rejected);
    EXPECT_EQ(ParseCsiSequence("\x1bOA").Status, ParseStatus::Rejected);
    EXPECT_EQ(ParseSs3Sequence("\x1b[A").Status, ParseStatus::Rejected);
    EXPECT_EQ(ParseUtf8Character("a").Status, ParseStatus::Rejected);
}

TEST(KeyDecoder, EndlessSequenceIsCutAsUnknown) {
    std::string endless = "\x1b[" + std::string(40, '1');
    KeyParse parse = DecodeKey(endless);
    EXPECT_EQ(parse.Status, ParseStatus::Accepted);
    EXPECT_EQ(parse.Decoded, Extended(0));
}

}  // namespace
