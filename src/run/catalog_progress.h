// What tavorin catalog tells on standard error when it ends: a line per folder (while a tree runs
// where standard error is no terminal) and the summary. The line rewritten in place on a
// terminal is in progress_line.h.
#pragma once

#include <string>
#include <vector>

#include "run/folder_run.h"

// Where the progress goes, and whether anything does.
struct ProgressOutput {
    bool Quiet = false;
    // Standard error is a terminal that can move the cursor: one line, rewritten in place.
    bool Terminal = false;
};

ProgressOutput ProgressOutputOfProcess(bool quiet);

// One folder's result, as its line in the summary and in the line-per-folder progress.
std::string FolderLine(const std::string& folder, const FolderResult& result);

struct TreeTally {
    bool Update = false;  // the summary tells the entries kept and read
    int Folders = 0;
    FolderResult Total;                    // the counts summed, the worst outcome
    std::vector<std::string> Unfinished;   // a line for each folder that did not finish
    std::vector<std::string> NotFollowed;  // symbolic links to folders
};

// The part's outcome, and whether the database failed it, carried into the whole's.
void AddOutcome(RunReport& whole, const RunReport& part);
void AddToTally(TreeTally& tally, const std::string& folder, const FolderResult& result);
// The summary: folders, entries, found, missing, kept and read (--update), the time, then each
// folder that did not finish with its reason and each symbolic link not followed.
std::string SummaryText(const TreeTally& tally, double seconds);

// A time as the progress and the summary show it: "3.2s".
std::string Seconds(double seconds);

// Writes on standard error; what it cannot take is lost, as there is nobody left to tell.
void WriteToStandardError(const std::string& text);
