#include "platform/console/pipe_keyboard.h"

#include <unistd.h>

#include <chrono>
#include <gtest/gtest.h>

namespace {

Key Plain(char c) { return Key{c}; }

void ExpectWaitGives(Keyboard& keyboard, Key key) {
    KeyResult result = keyboard.Wait();
    EXPECT_EQ(result.Error, ErrorCode::None);
    EXPECT_EQ(result.Pressed, key);
}

TEST(PipeKeyboard, PollTakesOnlyAPendingEscape) {
    StringKeyboard keys(std::string("a\x1b\0;c", 5));
    EXPECT_EQ(keys.Poll(), std::nullopt) << "a waits for the next Wait";
    ExpectWaitGives(keys, Plain('a'));
    EXPECT_EQ(keys.Poll(), Plain(27));
    EXPECT_EQ(keys.Poll(), std::nullopt) << "a two-character key is left too";
    ExpectWaitGives(keys, Key{0, ';'});
    EXPECT_EQ(keys.Remaining(), 1u);
    ExpectWaitGives(keys, Plain('c'));
}

TEST(PipeKeyboard, EndedInputFailsWaitsAndPollsEmpty) {
    StringKeyboard keys(std::string("\0", 1));
    ExpectWaitGives(keys, Key{0, 0});  // a 0 as the last byte still makes one key
    EXPECT_EQ(keys.Wait().Error, ErrorCode::InputPastEndOfFile);
    EXPECT_EQ(keys.Wait().Error, ErrorCode::InputPastEndOfFile);
    EXPECT_EQ(keys.Poll(), std::nullopt);
}

TEST(PipeKeyboard, ReadsARealPipe) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    PipeKeyboard keys(std::make_unique<DescriptorByteSource>(ends[0]));

    // Nothing written yet and the writer still open: a poll returns at once with nothing.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(keys.Poll(), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    ASSERT_EQ(::write(ends[1], "x\x1b", 2), 2);
    ::close(ends[1]);
    EXPECT_EQ(keys.Poll(), std::nullopt);
    ExpectWaitGives(keys, Plain('x'));
    EXPECT_EQ(keys.Poll(), Plain(27));
    EXPECT_EQ(keys.Wait().Error, ErrorCode::InputPastEndOfFile);
    EXPECT_EQ(keys.Poll(), std::nullopt);
    ::close(ends[0]);
}

}  // namespace
