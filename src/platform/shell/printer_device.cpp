#include "platform/shell/printer_device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/console/cp437.h"
#include "platform/shell/command_processor.h"
#include "platform/shell/command_words.h"

extern char** environ;

namespace {

constexpr std::string_view WriteFaultMessage = "Write fault error writing device PRN\r\n";

bool StaysControl(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// posix_spawn's file actions, released on every path.
class SpawnActions {
public:
    SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ok_) posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    bool Ok() const { return ok_; }
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

}  // namespace

std::vector<std::string> PrinterCommand(const EnvironmentLookup& environment) {
    std::vector<std::string> words;
    if (environment) {
        if (const std::optional<std::string> setting = environment("TAVORIN_PRN")) {
            words = SplitAtBlanks(*setting);
        }
    }
    if (words.empty()) words.push_back("lpr");
    return words;
}

std::string PrinterText(std::string_view bytes) {
    std::string text;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && !StaysControl(bytes[i])) continue;
        text += Cp437ToUtf8(bytes.substr(start, i - start));
        if (i < bytes.size()) text += bytes[i];
        start = i + 1;
    }
    return text;
}

bool RunHostCommand(const std::vector<std::string>& words, int inputFd) {
    if (words.empty()) return false;
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    // The printer command's own output would land on the program's screen (or, in pipe mode,
    // in the final screen written to standard output): it goes nowhere, as a printer's does.
    SpawnActions actions;
    if (!actions.Ok() || posix_spawn_file_actions_adddup2(actions.Get(), inputFd, 0) != 0 ||
        posix_spawn_file_actions_addopen(actions.Get(), 1, "/dev/null", O_WRONLY, 0) != 0 ||
        posix_spawn_file_actions_addopen(actions.Get(), 2, "/dev/null", O_WRONLY, 0) != 0) {
        return false;
    }
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], actions.Get(), nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

PrinterOutput::PrinterOutput(std::vector<std::string> command, ShellConsole& console)
    : command_(std::move(command)), console_(console),
      buffer_(::memfd_create("tavorin-prn", MFD_CLOEXEC)) {
    failed_ = !buffer_.Valid();
}

PrinterOutput::~PrinterOutput() { Close(); }

void PrinterOutput::Write(std::string_view bytes) {
    if (failed_ || closed_) return;
    const std::string text = PrinterText(bytes);
    if (WriteAll(buffer_.Get(), text.data(), text.size()) != 0) failed_ = true;
    if (!text.empty()) written_ = true;
}

void PrinterOutput::Close() {
    if (closed_) return;
    closed_ = true;
    if (!failed_ && !written_) return;  // nothing to print: no print job
    const bool started =
        !failed_ && ::lseek(buffer_.Get(), 0, SEEK_SET) == 0 && RunHostCommand(command_, buffer_.Get());
    buffer_.Reset();
    if (!started) console_.WriteOutput(WriteFaultMessage);
}
