#include "run/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/text/terminal_safe.h"
#include "runtime/file_table.h"

namespace {

// The columns of a text of UTF-8, one a character.
std::size_t Columns(const std::string& text) {
    std::size_t columns = 0;
    for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return columns;
}

// The last columns of the text, starting at a character's first byte.
std::string LastColumns(const std::string& text, std::size_t columns) {
    std::size_t at = text.size();
    for (std::size_t kept = 0; at > 0 && kept < columns;) {
        --at;
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) ++kept;
    }
    return text.substr(at);
}

// The width of the terminal on standard error, or 0 when it does not say.
std::size_t TerminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

}  // namespace

void ProgressDisplay::Present(const ScreenModel&) {
    if (sink_ == nullptr) return;
    // The entries finished, as the result counts them; while the scan runs, none, of the files
    // counted so far.
    const FolderProgress now{Counts.FoundCount + Counts.MissingCount, Counts.FilesToProcess,
                             Counts.FoundCount, Counts.MissingCount};
    if (now == last_) return;
    last_ = now;
    sink_->Progressed(now);
}

void ProgressDisplay::Finish(const ScreenModel& model) {
    Present(model);  // the last counts, as the result has them
    if (sink_ != nullptr) sink_->Finished();
}

ProgressLine::ProgressLine(ProgressOutput output)
    : output_(output), start_(std::chrono::steady_clock::now()) {}

void ProgressLine::Show(const std::string& lead, const std::string& folder,
                        const FolderProgress& progress) {
    if (!Drawn()) return;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string rest = ": " + std::to_string(progress.Done) + " of " +
                       std::to_string(progress.Total) + " entries, " +
                       std::to_string(progress.Found) + " found, " +
                       std::to_string(progress.Missing) + " missing, " + Seconds(elapsed);
    if (progress.Done > 0 && progress.Done < progress.Total)
        rest +=
            ", " + Seconds(elapsed / progress.Done * (progress.Total - progress.Done)) + " left";
    const std::string shown = EscapedForTerminal(folder);
    // A line longer than the terminal wraps, and the next one would start below it.
    const std::size_t columns = TerminalColumns();
    std::string line = lead + shown + rest;
    if (columns > 0 && Columns(line) >= columns) {
        // The folder's name shortened from its start; on a terminal too narrow even for the
        // counts, the counts (ASCII) alone, cut at its edge.
        const std::size_t kept = lead.size() + 3 + rest.size();
        if (columns - 1 > kept) {
            line = lead + "..." + LastColumns(shown, columns - 1 - kept) + rest;
        } else {
            line = rest.substr(2, columns - 1);
        }
    }
    WriteToStandardError("\r" + line + "\x1b[K");
    shown_ = true;
}

void ProgressLine::Clear() {
    if (shown_) WriteToStandardError("\r\x1b[K");
    shown_ = false;
}

TreeProgressLine::TreeProgressLine(ProgressOutput output, std::vector<std::string> folders,
                                   const std::vector<int>& filesFound)
    : line_(output), folders_(std::move(folders)), progress_(folders_.size()) {
    for (std::size_t i = 0; i < progress_.size() && i < filesFound.size(); ++i)
        progress_[i].Total = filesFound[i];
}

void TreeProgressLine::Progressed(std::size_t folder, const FolderProgress& progress) {
    if (folder >= progress_.size()) return;
    const int guess = progress_[folder].Total;
    progress_[folder] = progress;
    // While its scan counts the files, the run's total is short of them: the walk's count stands.
    if (progress.Done == 0) progress_[folder].Total = std::max(guess, progress.Total);
    latest_ = folder;
}

void TreeProgressLine::Ended(std::size_t folder, const FolderResult& result) {
    if (folder >= progress_.size()) return;
    progress_[folder] = {result.Entries, result.Entries, result.Found, result.Missing};
    latest_ = folder;
    ++ended_;
}

void TreeProgressLine::Show() {
    if (folders_.empty()) return;
    FolderProgress total;
    for (const FolderProgress& folder : progress_) {
        total.Done += folder.Done;
        total.Total += folder.Total;
        total.Found += folder.Found;
        total.Missing += folder.Missing;
    }
    line_.Show(std::to_string(ended_) + " of " + std::to_string(folders_.size()) + " folders, ",
               folders_[latest_], total);
}
