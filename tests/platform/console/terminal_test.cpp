// The terminal devices over a pseudo-terminal: raw mode and its restoring, the keyboard's ESC
// delay and end of input, and what the display writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/console/terminal_display.h"
#include "platform/console/terminal_keyboard.h"
#include "platform/console/terminal_session.h"

namespace {

using namespace std::chrono_literals;

class Pty {
public:
    Pty(int rows = 25, int columns = 80) {
        winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) master_ = slave_ = -1;
    }
    ~Pty() {
        CloseMaster();
        if (slave_ >= 0) ::close(slave_);
    }
    int Master() const { return master_; }
    int Slave() const { return slave_; }
    void CloseMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }
    void Type(std::string_view bytes) const { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Everything the program side has written so far.
    std::string Output() const {
        std::string output;
        char block[4096];
        pollfd request{master_, POLLIN, 0};
        while (::poll(&request, 1, 20) > 0) {
            ssize_t count = ::read(master_, block, sizeof block);
            if (count <= 0) break;
            output.append(block, count);
        }
        return output;
    }
    termios Modes() const {
        termios modes{};
        ::tcgetattr(slave_, &modes);
        return modes;
    }

private:
    int master_ = -1;
    int slave_ = -1;
};

bool IsRaw(const termios& modes) { return !(modes.c_lflag & (ICANON | ECHO)); }

ScreenView DrawnView() {
    ScreenView view;
    view.Drawn = true;
    return view;
}

TEST(TerminalSession, RawModeKeepsSignalsAndIsRestored) {
    Pty pty;
    ASSERT_GE(pty.Master(), 0);
    {
        TerminalSession session(pty.Slave());
        EXPECT_FALSE(IsRaw(pty.Modes())) << "nothing changes before raw mode is asked for";
        ASSERT_TRUE(session.EnterRawMode());
        EXPECT_TRUE(IsRaw(pty.Modes()));
        EXPECT_TRUE(pty.Modes().c_lflag & ISIG) << "Ctrl-C stays SIGINT";
        EXPECT_EQ(session.Size(), (TerminalSize{25, 80}));

        session.Suspend();
        EXPECT_FALSE(IsRaw(pty.Modes())) << "a child gets the terminal's own modes";
        EXPECT_FALSE(session.TakeRepaintNeeded());
        session.Resume();
        EXPECT_TRUE(IsRaw(pty.Modes()));
        EXPECT_TRUE(session.TakeRepaintNeeded());
        EXPECT_FALSE(session.TakeRepaintNeeded()) << "once";
    }
    EXPECT_FALSE(IsRaw(pty.Modes()));
    EXPECT_EQ(pty.Output(), "") << "no screen shown, nothing written";

    int notATerminal[2];
    ASSERT_EQ(::pipe(notATerminal), 0);
    EXPECT_FALSE(TerminalSession(notATerminal[0]).EnterRawMode());
    ::close(notATerminal[0]);
    ::close(notATerminal[1]);
}

TEST(TerminalSession, EndingSignalRestoresTheTerminalThenEndsTheProgram) {
    Pty pty;
    ASSERT_GE(pty.Master(), 0);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TerminalSession session(pty.Slave());
            session.EnterRawMode();
            session.ShowsScreenOn(pty.Slave());
            ::raise(signalNumber);
            ::_exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << signalNumber;
        EXPECT_FALSE(IsRaw(pty.Modes())) << signalNumber;
        EXPECT_EQ(pty.Output(), "\x18\x1b[0m\x1b[?25h") << signalNumber;
    }
}

struct KeyboardFixture : testing::Test {
    Pty pty;
    std::shared_ptr<TerminalSession> session = std::make_shared<TerminalSession>(pty.Slave());
    int wakes = 0;
    TerminalKeyboard keyboard{session, pty.Slave(), [this] { ++wakes; }};
};

TEST_F(KeyboardFixture, PollReturnsAtOnceAndTakesAnyKey) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(keyboard.Poll(), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 40ms);
    EXPECT_TRUE(IsRaw(pty.Modes()));
    pty.Type("q\x1b[B");
    EXPECT_EQ(keyboard.Poll(), Key{'q'});
    EXPECT_EQ(keyboard.Poll(), (Key{0, 80}));
    EXPECT_EQ(keyboard.Poll(), std::nullopt);
}

TEST_F(KeyboardFixture, EscapeAloneAfterTheDelay) {
    pty.Type("\x1b");
    auto start = std::chrono::steady_clock::now();
    KeyResult result = keyboard.Wait();
    EXPECT_EQ(result.Pressed, Key{27});
    EXPECT_GE(std::chrono::steady_clock::now() - start, TerminalKeyboard::EscapeDelay - 5ms);

    pty.Type("\x1b");
    EXPECT_EQ(keyboard.Poll(), Key{27}) << "a poll waits out the delay rather than lose the ESC";
}

TEST_F(KeyboardFixture, SequenceSplitAcrossReadsIsOneKey) {
    pty.Type("\x1b[");
    std::thread rest([this] {
        std::this_thread::sleep_for(10ms);
        pty.Type("21~");
    });
    KeyResult result = keyboard.Wait();
    rest.join();
    EXPECT_EQ(result.Pressed, (Key{0, 68}));
}

TEST_F(KeyboardFixture, TerminalGoneIsInputPastEndOfFile) {
    pty.Type("zy");
    EXPECT_EQ(keyboard.Poll(), Key{'z'});
    pty.CloseMaster();
    EXPECT_EQ(keyboard.Wait().Pressed, Key{'y'}) << "keys read before the end still count";
    EXPECT_EQ(keyboard.Wait().Error, ErrorCode::InputPastEndOfFile);
    EXPECT_EQ(keyboard.Poll(), std::nullopt);
}

TEST_F(KeyboardFixture, ResizeDuringAWaitWakesTheDisplay) {
    pthread_t waiter = ::pthread_self();
    std::thread resize([this, waiter] {
        std::this_thread::sleep_for(20ms);
        ::pthread_kill(waiter, SIGWINCH);
        std::this_thread::sleep_for(20ms);
        pty.Type("k");
    });
    keyboard.Poll();  // raw mode and the handlers are in place before the signal comes
    KeyResult result = keyboard.Wait();
    resize.join();
    EXPECT_EQ(result.Pressed, Key{'k'});
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(session->TakeRepaintNeeded());
}

TEST_F(KeyboardFixture, DiscardPendingDropsTypedAhead) {
    pty.Type("abc");
    EXPECT_EQ(keyboard.Poll(), Key{'a'});
    keyboard.DiscardPending();
    EXPECT_EQ(keyboard.Poll(), std::nullopt);
}

TEST(TerminalDisplay, WritesNothingBeforeTheModelIsDrawn) {
    Pty pty;
    auto session = std::make_shared<TerminalSession>(pty.Slave());
    TerminalDisplay display(session, pty.Slave(), ColourDepth::Ansi16);
    display.PresentView(ScreenView{});
    display.FinishView(ScreenView{});
    EXPECT_EQ(pty.Output(), "");
    EXPECT_FALSE(IsRaw(pty.Modes()));
}

TEST(TerminalDisplay, PaintsChangesAndRestoresAtFinish) {
    Pty pty(24, 100);
    auto session = std::make_shared<TerminalSession>(pty.Slave());
    TerminalDisplay display(session, pty.Slave(), ColourDepth::Ansi16);
    ScreenView view = DrawnView();
    display.PresentView(view);
    std::string first = pty.Output();
    EXPECT_EQ(first.rfind("\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_NE(first.find("\x1b[24;1H"), std::string::npos);
    EXPECT_EQ(first.find("\x1b[25;1H"), std::string::npos) << "a 24-row terminal shows rows 1 to 24";
    EXPECT_TRUE(IsRaw(pty.Modes()));

    view.At(3, 3).Character = 'W';
    view.CursorRow = 10;
    view.CursorColumn = 81;
    display.Beep();
    display.FinishView(view);
    EXPECT_EQ(pty.Output(), "\a\x1b[3;3HW\x1b[10;80H\x1b[0m\x1b[?25h");
    EXPECT_FALSE(IsRaw(pty.Modes()));
}

TEST(TerminalDisplay, InvalidateAndResumePaintAll) {
    Pty pty;
    auto session = std::make_shared<TerminalSession>(pty.Slave());
    TerminalDisplay display(session, pty.Slave(), ColourDepth::Ansi16);
    ScreenView view = DrawnView();
    display.PresentView(view);
    pty.Output();
    display.Invalidate();
    display.PresentView(view);
    EXPECT_EQ(pty.Output().rfind("\x1b[0m\x1b[2J", 0), 0u);

    session->Suspend();
    EXPECT_EQ(pty.Output(), "\x1b[0m\x1b[?25h") << "the child starts in the terminal's own colours";
    session->Resume();
    display.PresentView(view);
    EXPECT_EQ(pty.Output().rfind("\x1b[0m\x1b[2J", 0), 0u);
}

}  // namespace
