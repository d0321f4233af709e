// Folders catalogued at once, each in a child process of its own: a run's state is global, so a
// folder's run, its failure included, touches no other. The results come back in the order the
// folders were given, whatever order the children end in.
#pragma once

#include <vector>

#include "run/folder_run.h"

// What the program is told while the folders run.
class FolderJobsWatch {
public:
    virtual ~FolderJobsWatch() = default;
    virtual void Ended(std::size_t index, const FolderResult& result) = 0;
    // When true, the children tell how far they are: each report comes to Progressed, and once
    // the reports that came in together have been given, ReportsTaken is called to show them.
    virtual bool WantsProgress() const { return false; }
    virtual void Progressed(std::size_t, const FolderProgress&) {}
    virtual void ReportsTaken() {}
};

// Runs every folder, at most jobs at a time, each reaching the host through files. A signal that
// ends the program (SIGINT, SIGTERM, SIGHUP) is passed on to the children, which clean up as
// they do alone; once they have ended the program ends by the same signal.
std::vector<FolderResult> RunFolderJobs(const std::vector<FolderAnswers>& folders, int jobs,
                                        HostFileSystem& files, FolderJobsWatch& watch);

// A result as bytes through a pipe, and back.
std::string EncodeFolderResult(const FolderResult& result);
FolderResult DecodeFolderResult(const std::string& bytes);
