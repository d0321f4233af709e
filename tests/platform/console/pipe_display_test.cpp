#include "platform/console/pipe_display.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/console/console_devices.h"

namespace {

ScreenView DrawnView() {
    ScreenView view;
    view.Drawn = true;
    return view;
}

void Put(ScreenView& view, int row, int column, std::string_view bytes) {
    for (char c : bytes) view.At(row, column++).Character = static_cast<std::uint8_t>(c);
}

// What a display wrote to a pipe, once it is done.
std::string CaptureFinish(const ScreenView& view, int finishes) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    {
        PipeDisplay display(ends[1]);
        for (int i = 0; i < finishes; ++i) display.FinishView(view);
    }
    ::close(ends[1]);
    std::string written;
    char block[4096];
    for (ssize_t count; (count = ::read(ends[0], block, sizeof block)) > 0;)
        written.append(block, count);
    ::close(ends[0]);
    return written;
}

TEST(PipeDisplay, FinalScreenAs25LinesWithoutTrailingBlanks) {
    ScreenView view = DrawnView();
    Put(view, 1, 1, "\xc9\xcd\xbb   ");
    Put(view, 2, 3, std::string_view("a\0b\0\0", 5));  // 0 shows as a blank, inside and at the end
    Put(view, 25, 80, "\xb2");
    view.At(25, 79).Character = 0;
    std::string expected = "╔═╗\n  a b\n" + std::string(22, '\n') + std::string(78, ' ') + " ▓\n";
    EXPECT_EQ(ScreenText(view), expected);
    EXPECT_EQ(CaptureFinish(view, 2), expected) << "written once";
}

TEST(PipeDisplay, NothingWhenNothingWasDrawn) { EXPECT_EQ(CaptureFinish(ScreenView{}, 1), ""); }

TEST(ConsoleDevices, RefusesATerminalSmallerThan80By24) {
    EXPECT_EQ(TerminalSizeRefusal({24, 80}), std::nullopt);
    EXPECT_EQ(TerminalSizeRefusal({50, 132}), std::nullopt);
    for (TerminalSize small : {TerminalSize{23, 80}, TerminalSize{25, 79}}) {
        auto refusal = TerminalSizeRefusal(small);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_NE(refusal->find("80 columns and 24 rows"), std::string::npos) << *refusal;
    }
}

}  // namespace
