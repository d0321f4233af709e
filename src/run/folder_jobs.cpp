#include "run/folder_jobs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/posix/posix_file_system.h"
#include "platform/posix/write_all.h"

namespace {

// --- The result's bytes: numbers and length-prefixed texts, one after another. ---

void PutNumber(std::string& out, long long value) { out += std::to_string(value) + ";"; }
void PutText(std::string& out, const std::string& text) {
    PutNumber(out, static_cast<long long>(text.size()));
    out += text;
}
void PutReason(std::string& out, const RunReason& reason) {
    for (const std::string* part :
         {&reason.dosPath, &reason.hostPath, &reason.operation, &reason.cause})
        PutText(out, *part);
}

struct Reader {
    const std::string& bytes;
    std::size_t at = 0;
    bool ok = true;
    long long Number() {
        const std::size_t end = bytes.find(';', at);
        if (end == std::string::npos) {
            ok = false;
            return 0;
        }
        long long value = 0;
        for (std::size_t i = at; i < end; ++i) {
            if (bytes[i] < '0' || bytes[i] > '9') ok = false;
            value = value * 10 + (bytes[i] - '0');
        }
        at = end + 1;
        return value;
    }
    std::string Text() {
        const auto size = static_cast<std::size_t>(Number());
        if (!ok || size > bytes.size() - at) {
            ok = false;
            return {};
        }
        std::string text = bytes.substr(at, size);
        at += size;
        return text;
    }
    RunReason Reason() {
        RunReason reason;
        reason.dosPath = Text();
        reason.hostPath = Text();
        reason.operation = Text();
        reason.cause = Text();
        return reason;
    }
};

// --- The signals that end the program, passed on to the children. ---

volatile sig_atomic_t endingSignal = 0;
void NoteEndingSignal(int signal) { endingSignal = signal; }
constexpr std::array<int, 3> EndingSignals = {SIGINT, SIGTERM, SIGHUP};

class EndingSignalsNoted {
public:
    EndingSignalsNoted() {
        for (std::size_t i = 0; i < EndingSignals.size(); ++i) {
            struct sigaction action {};
            action.sa_handler = NoteEndingSignal;
            sigemptyset(&action.sa_mask);
            ::sigaction(EndingSignals[i], nullptr, &previous_[i]);
            // A signal the program was started ignoring stays ignored, as it would alone.
            if (previous_[i].sa_handler != SIG_IGN) ::sigaction(EndingSignals[i], &action, nullptr);
        }
    }
    ~EndingSignalsNoted() {
        for (std::size_t i = 0; i < EndingSignals.size(); ++i)
            ::sigaction(EndingSignals[i], &previous_[i], nullptr);
    }
    EndingSignalsNoted(const EndingSignalsNoted&) = delete;
    EndingSignalsNoted& operator=(const EndingSignalsNoted&) = delete;
    // What a child starts from: the dispositions the program was started with.
    void RestoreInChild() const {
        for (std::size_t i = 0; i < EndingSignals.size(); ++i)
            ::sigaction(EndingSignals[i], &previous_[i], nullptr);
    }

private:
    std::array<struct sigaction, 3> previous_{};
};

struct Child {
    pid_t pid = -1;
    int pipe = -1;
    std::size_t index = 0;
    std::string bytes;
};

// What a child sends: a report of how far it is ('P' and the four counts), as often as it has
// one, and last its result ('R' and the result's bytes).
constexpr char ProgressMark = 'P';
constexpr char ResultMark = 'R';

class PipeProgress final : public ProgressSink {
public:
    explicit PipeProgress(int pipe) : pipe_(pipe) {}
    void Progressed(const FolderProgress& progress) override {
        std::string out(1, ProgressMark);
        for (const int count : {progress.Done, progress.Total, progress.Found, progress.Missing})
            PutNumber(out, count);
        [[maybe_unused]] const int error = WriteAll(ProcessFileSystem(), pipe_, out);
    }

private:
    int pipe_;
};

[[noreturn]] void RunChild(const FolderAnswers& answers, HostFileSystem& files, int pipe,
                           bool tellProgress) {
    PipeProgress progress(pipe);
    const FolderResult result = CatalogueFolder(answers, tellProgress ? &progress : nullptr, files);
    const std::string bytes = std::string(1, ResultMark) + EncodeFolderResult(result);
    const int error = WriteAll(ProcessFileSystem(), pipe, bytes);
    ::_exit(error == 0 ? 0 : 1);
}

// Gives the watch the whole progress reports at the start of the bytes, and takes them off;
// whatever follows (a report cut short, the result) stays. True when there was one.
bool TakeProgressReports(std::string& bytes, std::size_t index, FolderJobsWatch& watch) {
    std::size_t taken = 0;
    while (taken < bytes.size() && bytes[taken] == ProgressMark) {
        const std::string report = bytes.substr(taken + 1, std::size_t{4} * 12);
        Reader in{report};
        FolderProgress progress;
        for (int* count : {&progress.Done, &progress.Total, &progress.Found, &progress.Missing})
            *count = static_cast<int>(in.Number());
        if (!in.ok) break;  // the rest of it is still to come
        watch.Progressed(index, progress);
        taken += 1 + in.at;
    }
    bytes.erase(0, taken);
    return taken > 0;
}

FolderResult EndedChild(const Child& child, int status) {
    FolderResult result;
    result.Ran = false;
    if (!child.bytes.empty() && child.bytes.front() == ResultMark)
        result = DecodeFolderResult(child.bytes.substr(1));
    if (WIFSIGNALED(status) || !result.Ran) {
        // The child did not say how it ended: it was killed, or it crashed.
        result = FolderResult{};
        result.Ran = false;
        result.Report.outcome = RunOutcome::RunTimeError;
        const std::string cause = WIFSIGNALED(status)
                                      ? std::string("ended by ") + ::strsignal(WTERMSIG(status))
                                      : "ended without a report";
        result.Report.endReason = RunReason{"", "", "the folder's run", cause};
    }
    return result;
}

}  // namespace

std::string EncodeFolderResult(const FolderResult& result) {
    std::string out;
    PutNumber(out, static_cast<long long>(result.Report.outcome));
    for (const int count : {result.Entries, result.Found, result.Missing, result.Kept})
        PutNumber(out, count);
    PutNumber(out, result.Report.indexFailed ? 1 : 0);
    PutNumber(out, result.Report.endReason ? 1 : 0);
    if (result.Report.endReason) PutReason(out, *result.Report.endReason);
    for (const auto* reasons : {&result.Report.entryReasons, &result.Report.notices}) {
        PutNumber(out, static_cast<long long>(reasons->size()));
        for (const RunReason& reason : *reasons) PutReason(out, reason);
    }
    return out;
}

FolderResult DecodeFolderResult(const std::string& bytes) {
    Reader in{bytes};
    FolderResult result;
    result.Report.outcome = static_cast<RunOutcome>(in.Number());
    result.Entries = static_cast<int>(in.Number());
    result.Found = static_cast<int>(in.Number());
    result.Missing = static_cast<int>(in.Number());
    result.Kept = static_cast<int>(in.Number());
    result.Report.indexFailed = in.Number() == 1;
    if (in.Number() == 1) result.Report.endReason = in.Reason();
    for (auto* reasons : {&result.Report.entryReasons, &result.Report.notices}) {
        const long long count = in.Number();
        for (long long i = 0; in.ok && i < count; ++i) reasons->push_back(in.Reason());
    }
    if (!in.ok || in.at != bytes.size() ||
        static_cast<int>(result.Report.outcome) > static_cast<int>(RunOutcome::NoTerminal))
        result.Ran = false;
    return result;
}

std::vector<FolderResult> RunFolderJobs(const std::vector<FolderAnswers>& folders, int jobs,
                                        HostFileSystem& files, FolderJobsWatch& watch) {
    const bool tellProgress = watch.WantsProgress();
    std::vector<std::optional<FolderResult>> results(folders.size());
    std::vector<Child> running;
    std::size_t next = 0;
    const EndingSignalsNoted signalsNoted;
    while ((next < folders.size() || !running.empty()) && endingSignal == 0) {
        while (next < folders.size() && static_cast<int>(running.size()) < jobs) {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0) break;
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(ends[0]);
                signalsNoted.RestoreInChild();
                RunChild(folders[next], files, ends[1], tellProgress);
            }
            ::close(ends[1]);
            if (pid < 0) {
                ::close(ends[0]);
                break;
            }
            running.push_back({pid, ends[0], next++, {}});
        }
        if (running.empty()) break;  // no child could be started
        std::vector<pollfd> polled;
        for (const Child& child : running) polled.push_back({child.pipe, POLLIN, 0});
        if (::poll(polled.data(), polled.size(), -1) < 0) continue;  // a signal: looked at above
        bool reported = false;
        for (std::size_t i = polled.size(); i-- > 0;) {
            if (polled[i].revents == 0) continue;
            Child& child = running[i];
            char buffer[4096];
            const ssize_t count = ::read(child.pipe, buffer, sizeof buffer);
            if (count > 0) {
                child.bytes.append(buffer, static_cast<std::size_t>(count));
                if (tellProgress && TakeProgressReports(child.bytes, child.index, watch))
                    reported = true;
                continue;
            }
            if (count < 0 && errno == EINTR) continue;
            ::close(child.pipe);
            int status = 0;
            while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {}
            results[child.index] = EndedChild(child, status);
            watch.Ended(child.index, *results[child.index]);
            reported = true;
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // All that came in at once is shown once.
        if (reported && tellProgress) watch.ReportsTaken();
    }
    if (endingSignal != 0) {
        for (const Child& child : running) ::kill(child.pid, endingSignal);
        for (const Child& child : running) {
            while (::waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {}
        }
        const int ending = endingSignal;
        ::signal(ending, SIG_DFL);
        ::raise(ending);
    }
    std::vector<FolderResult> done;
    for (std::optional<FolderResult>& result : results) {
        if (!result) {
            result = FolderResult{};
            result->Ran = false;
            result->Report.outcome = RunOutcome::RunTimeError;
            result->Report.endReason =
                RunReason{"", "", "the folder's run", "could not be started"};
        }
        done.push_back(std::move(*result));
    }
    return done;
}
