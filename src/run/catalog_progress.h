// What tavorin catalog tells on standard error while it runs and when it ends: a progress line
// updated in place on a terminal (a line per folder otherwise), and the summary.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/console/display.h"
#include "run/folder_run.h"

// Where the progress goes, and whether anything does.
struct ProgressOutput {
    bool Quiet = false;
    bool Terminal = false;  // standard error is a terminal: one line, rewritten in place
};

ProgressOutput ProgressOutputOfProcess(bool quiet);

// The screen of a folder's run is never shown; each time the console would show it, this tells
// how far the folder is from the counts of the run instead.
class ProgressDisplay : public Display {
public:
    ProgressDisplay(ProgressOutput output, std::string folder);
    void Present(const ScreenModel& model) override;
    void Invalidate() override {}
    // Clears the progress line, so that what follows starts on a clean line.
    void Finish(const ScreenModel& model) override;
    void Beep() override {}

private:
    ProgressOutput output_;
    std::string folder_;
    std::chrono::steady_clock::time_point start_;
    bool shown_ = false;
};

// One folder's result, as its line in the summary and in the line-per-folder progress.
std::string FolderLine(const std::string& folder, const FolderResult& result);

struct TreeTally {
    bool Update = false;  // the summary tells the entries kept and read
    int Folders = 0;
    FolderResult Total;                    // the counts summed, the worst outcome
    std::vector<std::string> Unfinished;   // a line for each folder that did not finish
    std::vector<std::string> NotFollowed;  // symbolic links to folders
};

void AddToTally(TreeTally& tally, const std::string& folder, const FolderResult& result);
// The summary: folders, entries, found, missing, kept and read (--update), the time, then each
// folder that did not finish with its reason and each symbolic link not followed.
std::string SummaryText(const TreeTally& tally, double seconds);

// Writes on standard error; what it cannot take is lost, as there is nobody left to tell.
void WriteToStandardError(const std::string& text);
