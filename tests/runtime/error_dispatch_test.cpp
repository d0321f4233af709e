// Error dispatch: the armed handler runs at the point of the raise and never returns to the
// failed operation; without one, or from inside one, the run ends with the standard report.
#include "runtime/error_dispatch.h"

#include <gtest/gtest.h>

#include "runtime/console_ops.h"
#include "runtime/run_control.h"
#include "support/model_console.h"

namespace {

struct HandlerRan {
    Handler which;
};

template <Handler H>
void Recording() {
    throw HandlerRan{H};
}

// A handler that itself fails, as a screen with a bad position would.
void FailingHandler() { MoveCursor(0, 1); }

class ErrorDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRunState();
        SetHandlerBody(Handler::PathError, Recording<Handler::PathError>);
        SetHandlerBody(Handler::DiskError, Recording<Handler::DiskError>);
        SetHandlerBody(Handler::MissingDescription, Recording<Handler::MissingDescription>);
    }
    void TearDown() override {
        for (Handler h : {Handler::PathError, Handler::DiskError, Handler::MissingDescription})
            SetHandlerBody(h, nullptr);
        ResetRunState();
    }
};

TEST_F(ErrorDispatch, EachArmedHandlerRunsAndIsMarkedRunning) {
    ModelConsole con;
    for (Handler h : {Handler::PathError, Handler::DiskError, Handler::MissingDescription}) {
        RunState.HandlerRunning = 0;
        ArmHandler(h);
        bool resumed = false;
        try {
            MoveCursor(26, 1);
            resumed = true;
        } catch (const HandlerRan& ran) {
            EXPECT_EQ(ran.which, h);
        }
        EXPECT_FALSE(resumed) << "the failed operation must never resume";
        EXPECT_EQ(RunState.HandlerRunning, 1);
        EXPECT_EQ(RunState.ArmedHandler, h) << "arming stays until another handler or a restart";
    }
}

TEST_F(ErrorDispatch, NoHandlerArmedEndsWithTheStandardReport) {
    ModelConsole con;
    MoveCursor(10, 5);
    WriteText("before");
    EXPECT_THROW(RaiseError(ErrorCode::PathNotFound, "ChangeDirectory"), EndProgram);
    EXPECT_EQ(con.Text(11, 1, 51), "Path not found in module TAVORIN at ChangeDirectory");
    // Not the console (tests are like a pipe): no "Hit any key" line and no wait.
    EXPECT_EQ(con.Row(12), std::string(80, ' '));
}

TEST_F(ErrorDispatch, ErrorInsideARunningHandlerEndsWithTheReport) {
    ModelConsole con;
    SetHandlerBody(Handler::DiskError, FailingHandler);
    ArmHandler(Handler::DiskError);
    MoveCursor(3, 1);
    EXPECT_THROW(RaiseError(ErrorCode::DiskFull, "Write"), EndProgram);
    EXPECT_EQ(con.Text(4, 1, 53), "Illegal function call in module TAVORIN at MoveCursor");
}

TEST_F(ErrorDispatch, AHandlerAlreadyRunningIsNotEnteredAgain) {
    ModelConsole con;
    ArmHandler(Handler::PathError);
    RunState.HandlerRunning = 1;
    EXPECT_THROW(RaiseError(ErrorCode::PathNotFound, "ChangeDirectory"), EndProgram);
}

TEST_F(ErrorDispatch, InteractiveReportDiscardsTypedAheadKeysThenWaitsForOne) {
    // A terminal's keyboard drops what was typed ahead; here all but the last key.
    struct TypedAhead : StringKeyboard {
        using StringKeyboard::StringKeyboard;
        void DiscardPending() override {
            while (Remaining() > 1) Wait();
            ++discards;
        }
        int discards = 0;
    } keyboard("abc");
    SilentDisplay display;
    Console console(display, keyboard);
    ConsoleBinding binding(console, /*interactive=*/true);
    MoveCursor(5, 1);
    EXPECT_THROW(RaiseError(ErrorCode::DiskFull, "Write"), EndProgram);
    auto row = [&](int r) {
        std::string text;
        for (int c = 1; c <= 80; ++c) text += static_cast<char>(console.Model().At(r, c).Character);
        return text;
    };
    EXPECT_EQ(row(6).substr(0, 36), "Disk full in module TAVORIN at Write");
    EXPECT_EQ(row(7).substr(0, 31), "Hit any key to return to system");
    EXPECT_EQ(keyboard.discards, 1);
    EXPECT_EQ(keyboard.Remaining(), 0u) << "the key after the discard was awaited";
}

}  // namespace
