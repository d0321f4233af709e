#include "platform/console/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console/key_decoder.h"

TerminalKeyboard::TerminalKeyboard(std::shared_ptr<TerminalSession> session, int inputFd,
                                   std::function<void()> onWake,
                                   std::chrono::steady_clock::duration pauseBeforeReading)
    : session_(std::move(session)),
      inputFd_(inputFd),
      onWake_(std::move(onWake)),
      pauseBeforeReading_(pauseBeforeReading) {}

TerminalKeyboard::ReadOutcome TerminalKeyboard::ReadAvailable(int timeoutMilliseconds) {
    if (ended_) return ReadOutcome::Ended;
    readFull_ = false;
    int ready = PollInput(timeoutMilliseconds);
    if (ready < 0)
        return errno == EINTR ? ReadOutcome::Interrupted : (ended_ = true, ReadOutcome::Ended);
    if (ready == 0) return ReadOutcome::NothingYet;
    char buffer[256];
    long count = ReadInput(buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return ReadOutcome::Interrupted;
    if (count <= 0) {  // end of input, or EIO: the terminal went away
        ended_ = true;
        return ReadOutcome::Ended;
    }
    readFull_ = count == static_cast<long>(sizeof buffer);
    pending_.append(buffer, static_cast<std::size_t>(count));
    lastArrival_ = std::chrono::steady_clock::now();
    return ReadOutcome::Read;
}

bool TerminalKeyboard::Paused() const { return ended_ || MillisecondsToPause() == 0; }

int TerminalKeyboard::MillisecondsToPause() const {
    auto waited = std::chrono::steady_clock::now() - lastArrival_;
    if (waited >= EscapeDelay) return 0;
    // Rounded up, so that the wait does not end a moment before the delay has passed.
    return static_cast<int>(
        std::chrono::ceil<std::chrono::milliseconds>(EscapeDelay - waited).count());
}

// The next whole key of the bytes read, dropping what decodes to no key.
std::optional<Key> TerminalKeyboard::NextDecoded() {
    while (!pending_.empty()) {
        const ByteCharacters* characters = characters_ ? &*characters_ : nullptr;
        KeyParse parse = Paused() ? DecodeKeyAfterPause(pending_, characters)
                                  : DecodeKey(pending_, characters);
        if (parse.Status != ParseStatus::Accepted) return std::nullopt;
        pending_.erase(0, parse.Length);
        if (parse.Decoded) return parse.Decoded;
    }
    return std::nullopt;
}

int TerminalKeyboard::PollInput(int timeoutMilliseconds) {
    pollfd request{inputFd_, POLLIN, 0};
    return ::poll(&request, 1, timeoutMilliseconds);
}

long TerminalKeyboard::ReadInput(char* buffer, std::size_t size) {
    return ::read(inputFd_, buffer, size);
}

std::optional<Key> TerminalKeyboard::Poll() {
    session_->EnterRawMode();
    // The flag is taken before the read, so that a key arriving during it is signalled anew.
    const bool signalled = session_->KeysMayBeWaiting(inputFd_);
    const auto now = std::chrono::steady_clock::now();
    const bool afterPause = now - lastPoll_ >= pauseBeforeReading_;
    lastPoll_ = now;
    if (signalled || readFull_ || afterPause) ReadAvailable(0);
    for (;;) {
        if (auto key = NextDecoded()) return key;
        if (pending_.empty()) return std::nullopt;
        if (ReadAvailable(MillisecondsToPause()) == ReadOutcome::Interrupted && onWake_) onWake_();
    }
}

KeyResult TerminalKeyboard::Wait() {
    session_->EnterRawMode();
    for (;;) {
        if (auto key = NextDecoded()) return KeyResult{key, ErrorCode::None};
        if (ended_) return KeyResult{std::nullopt, ErrorCode::InputPastEndOfFile};
        int timeout = pending_.empty() ? -1 : MillisecondsToPause();
        if (ReadAvailable(timeout) == ReadOutcome::Interrupted && onWake_) onWake_();
    }
}

void TerminalKeyboard::DiscardPending() {
    ::tcflush(inputFd_, TCIFLUSH);
    pending_.clear();
}
