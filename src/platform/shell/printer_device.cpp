/*
 * Collects a whole print job before the printer command starts. The constructor opens the buffer,
 * Write appends converted text to it, and Close hands it to the command and waits for the end.
 * Errors on the way only set failed_, and Close prints the one message for them. The destructor
 * calls Close as well, so a job nobody closed is still printed, and closed_ keeps it from printing
 * twice.
 */
#include "platform/shell/printer_device.h"

#include "platform/posix/spawn.h"
#include "platform/posix/write_all.h"
#include "platform/shell/command_processor.h"
#include "platform/shell/command_words.h"
#include "platform/text/cp437.h"

namespace {

constexpr std::string_view WriteFaultMessage = "Write fault error writing device PRN\r\n";

bool StaysControl(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

}  // namespace

std::vector<std::string> PrinterCommand(const EnvironmentLookup& environment) {
    std::vector<std::string> words;
    if (environment) {
        if (const std::optional<std::string> setting = environment("TAVORIN_PRN")) {
            words = SplitAtBlanks(*setting);
        }
    }
    // Tests the words and not the setting, so a setting that splits into no words also falls back.
    if (words.empty()) words.push_back("lpr");
    return words;
}

std::string PrinterText(std::string_view bytes) {
    std::string text;
    std::size_t start = 0;
    // Runs one step past the end so that the last run is converted too. "AB\rC" gives "AB" and the
    // CR at i = 2, then "C" at i = 4.
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && !StaysControl(bytes[i])) continue;
        text += Cp437ToUtf8(bytes.substr(start, i - start));
        if (i < bytes.size()) text += bytes[i];
        start = i + 1;
    }
    return text;
}

PrinterOutput::PrinterOutput(std::vector<std::string> command, ShellConsole& console,
                             HostFileSystem& fs)
    : command_(std::move(command)), console_(console), fs_(fs) {
    const HostResult<int> buffer = fs_.OpenAnonymous("tavorin-prn");
    if (buffer.Ok()) buffer_ = HostFd(fs_, buffer.value);
    failed_ = !buffer_.Valid();
}

PrinterOutput::~PrinterOutput() { Close(); }

void PrinterOutput::Write(std::string_view bytes) {
    if (failed_ || closed_) return;
    const std::string text = PrinterText(bytes);
    if (WriteAll(fs_, buffer_.Get(), text) != 0) failed_ = true;
    if (!text.empty()) written_ = true;
}

// The printer command's own output would land on the program's screen (or, in pipe mode, in the
// final screen written to standard output): it goes nowhere, as a printer's does.
void PrinterOutput::Close() {
    if (closed_) return;
    closed_ = true;
    // A buffer that failed is still reported below, even when nothing was written.
    if (!failed_ && !written_) return;  // nothing to print: no print job
    SpawnRequest request;
    request.arguments = command_;
    request.standardInput = buffer_.Get();
    request.discardOutput = true;
    // The writes left the file offset at the end, and the command would read nothing from there
    // without the rewind.
    const bool started = !failed_ && fs_.Rewind(buffer_.Get()) == 0 && SpawnAndWait(request);
    buffer_.Close();
    if (!started) console_.WriteOutput(WriteFaultMessage);
}
