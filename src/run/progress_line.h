// The progress of tavorin catalog on a terminal: one line, rewritten in place, with the folder in
// hand, the entries done of the total, the descriptions found and missing, the time taken and
// the time left. A tree's line counts the whole tree's entries, whichever folders are running.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/console/display.h"
#include "run/catalog_progress.h"
#include "run/folder_run.h"

// The screen of a folder's run is never shown; each time the console would show it, the sink is
// told how far the run is instead, when that has changed.
class ProgressDisplay : public Display {
public:
    explicit ProgressDisplay(ProgressSink* sink) : sink_(sink) {}
    void Present(const ScreenModel& model) override;
    void Invalidate() override {}
    void Finish(const ScreenModel& model) override;
    void Beep() override {}

private:
    ProgressSink* sink_;
    FolderProgress last_;
};

// The line itself, on standard error; nothing when the output is quiet or no terminal.
class ProgressLine {
public:
    explicit ProgressLine(ProgressOutput output);
    bool Drawn() const { return output_.Terminal && !output_.Quiet; }
    // Pre: lead is ASCII ("1 of 4 folders, ", or empty). The folder is outside text, escaped
    // here, and shortened from its start to keep the line on one row of the terminal.
    void Show(const std::string& lead, const std::string& folder, const FolderProgress& progress);
    // Clears the line, so that what follows starts on a clean one.
    void Clear();

private:
    ProgressOutput output_;
    std::chrono::steady_clock::time_point start_;
    bool shown_ = false;
};

// The line of one folder's run.
class FolderProgressLine final : public ProgressSink {
public:
    FolderProgressLine(ProgressOutput output, std::string folder)
        : line_(output), folder_(std::move(folder)) {}
    void Progressed(const FolderProgress& progress) override { line_.Show("", folder_, progress); }
    void Finished() override { line_.Clear(); }

private:
    ProgressLine line_;
    std::string folder_;
};

// The line of a tree's run: the folders' progress summed. A folder not yet started counts the
// files the tree's walk found in it, until its run has counted its entries; a folder ended
// counts what its result says, so that the last line drawn agrees with the summary.
class TreeProgressLine {
public:
    TreeProgressLine(ProgressOutput output, std::vector<std::string> folders,
                     const std::vector<int>& filesFound);
    bool Drawn() const { return line_.Drawn(); }
    // Noted; shown by Show.
    void Progressed(std::size_t folder, const FolderProgress& progress);
    void Ended(std::size_t folder, const FolderResult& result);
    void Show();
    void Clear() { line_.Clear(); }

private:
    ProgressLine line_;
    std::vector<std::string> folders_;
    std::vector<FolderProgress> progress_;
    std::size_t ended_ = 0;
    std::size_t latest_ = 0;  // the folder last heard of
};
