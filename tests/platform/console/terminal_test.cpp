// The terminal devices over a pseudo-terminal: raw mode and its restoring, the keyboard's ESC
// delay and end of input, keys signalled by the kernel, and what the display writes.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

#include "platform/console/terminal_display.h"
#include "platform/console/terminal_keyboard.h"
#include "platform/console/terminal_session.h"
#include "platform/posix/signal_cleanup.h"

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
    void Type(std::string_view bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Waits until the terminal holds all that was typed: the pseudo-terminal passes bytes on a
    // moment after they were written, perhaps in more than one batch, as a terminal does after a
    // key is struck; the signal of each batch follows its bytes, so a moment more for that.
    void Arrived(std::size_t count) const {
        for (int tries = 0; tries < 1000; ++tries) {
            int waiting = 0;
            if (::ioctl(slave_, FIONREAD, &waiting) == 0 && std::size_t(waiting) >= count) break;
            pollfd request{slave_, POLLIN, 0};
            ::poll(&request, 1, 1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void TypeAndWait(std::string_view bytes) const {
        Type(bytes);
        Arrived(bytes.size());
    }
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

// Whether the kernel signals arrivals on the open file description, and to whom.
struct Signalling {
    bool Async = false;
    pid_t Owner = 0;
    int Signal = 0;
    bool operator==(const Signalling&) const = default;
};
Signalling SignallingOf(int fd) {
    return Signalling{(::fcntl(fd, F_GETFL) & O_ASYNC) != 0, ::fcntl(fd, F_GETOWN),
                      ::fcntl(fd, F_GETSIG)};
}
const Signalling NotSignalling{};

// Counts the keyboard's reads of the terminal, each of them a system call.
class CountingKeyboard : public TerminalKeyboard {
public:
    using TerminalKeyboard::TerminalKeyboard;
    int Calls = 0;

protected:
    int PollInput(int timeoutMilliseconds) override {
        ++Calls;
        return TerminalKeyboard::PollInput(timeoutMilliseconds);
    }
    long ReadInput(char* buffer, std::size_t size) override {
        ++Calls;
        return TerminalKeyboard::ReadInput(buffer, size);
    }
};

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
            auto session = std::make_shared<TerminalSession>(pty.Slave());
            TerminalKeyboard keyboard(session, pty.Slave());
            keyboard.Poll();  // raw mode, and arrivals signalled
            session->ShowsScreenOn(pty.Slave());
            ::raise(signalNumber);
            ::_exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << signalNumber;
        EXPECT_FALSE(IsRaw(pty.Modes())) << signalNumber;
        EXPECT_EQ(SignallingOf(pty.Slave()), NotSignalling)
            << "the shell shares the descriptor; " << signalNumber;
        EXPECT_EQ(pty.Output(), "\x18\x1b[0m\x1b[?25h") << signalNumber;
    }
}

// The program's file cleanup installs its handler before the session or over it (each
// registration puts it back on top), so the two hand the signal to each other: both do their work
// once, and the signal still ends the program. A signal that comes while the endings are held
// (a file being made and registered) waits, whichever handler it reaches first, and comes at the
// release with that file registered too.
TEST(TerminalSession, AnEndingSignalRunsTheFileCleanupAsWell) {
    Pty pty;
    ASSERT_GE(pty.Master(), 0);
    char pattern[] = "/tmp/tavorin-session-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string before = std::string(pattern) + "/before",
                      after = std::string(pattern) + "/after",
                      whileHeld = std::string(pattern) + "/held",
                      waited = std::string(pattern) + "/waited";
    for (const bool held : {false, true}) {
        for (const bool alsoAfter : {false, true}) {
            const std::string what = std::string(held ? "held, " : "") + (alsoAfter ? "after" : "");
            for (const std::string& path : {before, after, whileHeld})
                ::close(::open(path.c_str(), O_WRONLY | O_CREAT, 0600));
            ::unlink(waited.c_str());
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::signal(SIGTERM, SIG_DFL);
                const RemoveOnSignal first(before);
                auto session = std::make_shared<TerminalSession>(pty.Slave());
                TerminalKeyboard keyboard(session, pty.Slave());
                keyboard.Poll();
                session->ShowsScreenOn(pty.Slave());
                std::optional<RemoveOnSignal> second, third;
                if (alsoAfter) second.emplace(after);
                if (held) {
                    const EndingSignalsHeld holding;
                    ::raise(SIGTERM);
                    ::close(::open(waited.c_str(), O_WRONLY | O_CREAT, 0600));
                    third.emplace(whileHeld);
                }
                ::raise(SIGTERM);
                ::_exit(0);  // not reached
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << what;
            EXPECT_FALSE(IsRaw(pty.Modes())) << what;
            EXPECT_EQ(pty.Output(), "\x18\x1b[0m\x1b[?25h") << what;
            EXPECT_NE(::access(before.c_str(), F_OK), 0) << what;
            EXPECT_EQ(::access(after.c_str(), F_OK) != 0, alsoAfter) << what;
            EXPECT_EQ(::access(waited.c_str(), F_OK) == 0, held) << what;
            EXPECT_EQ(::access(whileHeld.c_str(), F_OK) != 0, held) << what;
        }
    }
    for (const std::string& path : {before, after, whileHeld, waited}) ::unlink(path.c_str());
    ::rmdir(pattern);
}

struct KeyboardFixture : testing::Test {
    Pty pty;
    std::shared_ptr<TerminalSession> session = std::make_shared<TerminalSession>(pty.Slave());
    int wakes = 0;
    // Reads only when signalled (or bytes are left over), never for a pause between polls.
    CountingKeyboard keyboard{session, pty.Slave(), [this] { ++wakes; }, std::chrono::hours(1)};

    // The keyboard's calls during `polls` polls that find no key.
    int CallsOfQuietPolls(int polls) {
        keyboard.Calls = 0;
        for (int i = 0; i < polls; ++i) {
            if (keyboard.Poll()) ADD_FAILURE() << "a key where none was typed";
        }
        return keyboard.Calls;
    }
};

TEST_F(KeyboardFixture, PollReturnsAtOnceAndTakesAnyKey) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(keyboard.Poll(), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 40ms);
    EXPECT_TRUE(IsRaw(pty.Modes()));
    pty.TypeAndWait("q\x1b[B");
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

TEST_F(KeyboardFixture, QuietPollsMakeNoSystemCallAndTheNextKeyIsSeen) {
    EXPECT_EQ(keyboard.Poll(), std::nullopt)
        << "the first poll reads: keys may have been typed before";
    EXPECT_EQ(SignallingOf(pty.Slave()), (Signalling{true, ::getpid(), SIGURG}));
    EXPECT_EQ(CallsOfQuietPolls(10000), 0);

    pty.TypeAndWait("\x1b");
    EXPECT_EQ(keyboard.Poll(), Key{27}) << "an ESC typed between two polls is taken by the second";
    EXPECT_EQ(CallsOfQuietPolls(100), 0);

    // Keys typed before the first poll are not lost for want of a signal.
    Pty early;
    termios raw = early.Modes();
    ::cfmakeraw(&raw);
    ::tcsetattr(early.Slave(), TCSANOW, &raw);  // so that the bytes can be seen to arrive
    early.TypeAndWait("\x1b");
    TerminalKeyboard fresh(std::make_shared<TerminalSession>(early.Slave()), early.Slave(), {},
                           std::chrono::hours(1));
    EXPECT_EQ(fresh.Poll(), Key{27});
}

TEST(TerminalKeyboard, PollAfterAPauseReadsTheTerminal) {
    Pty pty;
    auto session = std::make_shared<TerminalSession>(pty.Slave());
    CountingKeyboard keyboard(session, pty.Slave());
    keyboard.Poll();
    std::this_thread::sleep_for(TerminalKeyboard::PauseBeforeReading * 5);
    keyboard.Calls = 0;
    EXPECT_EQ(keyboard.Poll(), std::nullopt);
    EXPECT_EQ(keyboard.Calls, 1)
        << "asks the terminal itself: a key may not have been signalled yet";
}

TEST_F(KeyboardFixture, KeysTypedBetweenPollsDecodeAsBefore) {
    struct Case {
        const char* Typed;
        Key Expected;
    };
    const Case cases[] = {
        {"\x1b", Key{27}},          // ESC alone, after the delay
        {"\x1b[B", Key{0, 80}},     // cursor down
        {"\x1bOP", Key{0, 59}},     // F1, application form
        {"\x1b[21~", Key{0, 68}},   // F10
        {"\xc3\xa9", Key{'\x82'}},  // UTF-8 e acute: its code page 437 byte
        {"x", Key{'x'}},
    };
    keyboard.Poll();
    for (const Case& c : cases) {
        EXPECT_EQ(CallsOfQuietPolls(10), 0) << c.Typed;
        pty.TypeAndWait(c.Typed);
        EXPECT_EQ(keyboard.Poll(), c.Expected) << c.Typed;
    }
    // A sequence whose end comes in a later read is still one key.
    pty.TypeAndWait("\x1b[");
    std::thread rest([this] {
        std::this_thread::sleep_for(10ms);
        pty.Type("A");
    });
    EXPECT_EQ(keyboard.Poll(), (Key{0, 72}));
    rest.join();
}

TEST_F(KeyboardFixture, TypedAheadBeyondOneReadIsAllTaken) {
    keyboard.Poll();
    const std::string typed = std::string(700, 'a') + "\x1b";
    pty.TypeAndWait(typed);
    std::string taken;
    for (int poll = 0; poll < 1000 && taken.size() < typed.size(); ++poll) {
        if (auto key = keyboard.Poll()) taken += key->First;
    }
    EXPECT_EQ(taken, typed) << "the bytes past one read are taken without a further signal";
}

TEST(TerminalSession, SignallingIsGivenBackForAChildAndAtTheEnd) {
    Pty pty;
    ASSERT_GE(pty.Master(), 0);
    const Signalling before = SignallingOf(pty.Slave());
    EXPECT_EQ(before, NotSignalling);
    {
        auto session = std::make_shared<TerminalSession>(pty.Slave());
        TerminalKeyboard keyboard(session, pty.Slave(), {}, std::chrono::hours(1));
        keyboard.Poll();
        EXPECT_TRUE(SignallingOf(pty.Slave()).Async);

        session->Suspend();
        EXPECT_EQ(SignallingOf(pty.Slave()), before) << "the child gets the descriptor as it was";
        pty.Type("c");
        session->Resume();
        EXPECT_TRUE(SignallingOf(pty.Slave()).Async);
        pty.Arrived(1);
        EXPECT_EQ(keyboard.Poll(), Key{'c'}) << "a key typed while the child ran";

        session->Restore();
        EXPECT_EQ(SignallingOf(pty.Slave()), before);
    }
    EXPECT_EQ(SignallingOf(pty.Slave()), before);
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
    EXPECT_EQ(first.find("\x1b[25;1H"), std::string::npos)
        << "a 24-row terminal shows rows 1 to 24";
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
