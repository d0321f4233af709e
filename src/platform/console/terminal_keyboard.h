// Keys from a terminal in raw mode, decoded from the bytes it sends. ESC alone is told from the
// start of a sequence by a short delay: a sequence's bytes arrive together, a person's do not.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/console/key_decoder.h"
#include "platform/console/keyboard.h"
#include "platform/console/terminal_session.h"

class TerminalKeyboard : public Keyboard {
public:
    static constexpr std::chrono::milliseconds EscapeDelay{50};
    // A poll this long after the one before reads the terminal whether or not an arrival was
    // signalled: the kernel passes a key on to the signal a moment after it was typed, and
    // reading takes in what it still holds. Polls in a loop (one per line read) do not wait so
    // long.
    static constexpr std::chrono::milliseconds PauseBeforeReading{1};

    // onWake runs when a signal (a resize) interrupts a wait for a key.
    TerminalKeyboard(std::shared_ptr<TerminalSession> session, int inputFd,
                     std::function<void()> onWake = {},
                     std::chrono::steady_clock::duration pauseBeforeReading = PauseBeforeReading);

    // Returns at once, unless the bytes waiting are a sequence cut short: then it waits for the
    // rest at most the ESC delay. It reads the terminal only when the session says keys may have
    // arrived, bytes are left over, or the pause before reading has passed since the last poll:
    // a loop of polls with nothing typed makes no system call.
    // From now on the bytes of 128 or more are characters of that one-byte set, not UTF-8.
    void DecodeIn(const ByteCharacters& characters) { characters_ = characters; }
    std::optional<Key> Poll() override;
    KeyResult Wait() override;
    void DiscardPending() override;

protected:
    // The two calls that read the terminal, a seam for tests that count them.
    virtual int PollInput(int timeoutMilliseconds);
    virtual long ReadInput(char* buffer, std::size_t size);

private:
    enum class ReadOutcome { Read, NothingYet, Interrupted, Ended };

    ReadOutcome ReadAvailable(int timeoutMilliseconds);
    std::optional<Key> NextDecoded();
    bool Paused() const;
    int MillisecondsToPause() const;

    std::shared_ptr<TerminalSession> session_;
    int inputFd_;
    std::function<void()> onWake_;
    std::string pending_;
    std::chrono::steady_clock::duration pauseBeforeReading_;
    std::chrono::steady_clock::time_point lastArrival_{};
    std::chrono::steady_clock::time_point lastPoll_{};
    bool ended_ = false;
    bool readFull_ = false;  // the last read filled the buffer: more may wait, unsignalled
    std::optional<ByteCharacters> characters_;  // the locale's set, when it is not UTF-8
};
