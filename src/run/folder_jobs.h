// Folders catalogued at once, each in a child process of its own: a run's state is global, so a
// folder's run, its failure included, touches no other. The results come back in the order the
// folders were given, whatever order the children end in.
#pragma once

#include <functional>
#include <vector>

#include "run/folder_run.h"

// Runs every folder, at most jobs at a time, each reaching the host through files; told of each result as it comes in. A signal that
// ends the program (SIGINT, SIGTERM, SIGHUP) is passed on to the children, which clean up as
// they do alone; once they have ended the program ends by the same signal.
std::vector<FolderResult> RunFolderJobs(
    const std::vector<FolderAnswers>& folders, int jobs, HostFileSystem& files,
    const std::function<void(std::size_t index, const FolderResult&)>& finished);

// A result as bytes through a pipe, and back.
std::string EncodeFolderResult(const FolderResult& result);
FolderResult DecodeFolderResult(const std::string& bytes);
