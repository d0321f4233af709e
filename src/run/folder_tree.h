// The folders of a tree that tavorin catalog --recursive lists: every folder that holds files,
// in the byte order of their paths, each with the folder its listing goes to.
#pragma once

#include <string>
#include <vector>

#include "runtime/run_report.h"

struct TreeFolders {
    std::vector<std::string> Folders;      // relative to the source, "" for the source itself
    std::vector<int> FilesFound;           // the files of each of those, as the walk counted them
    std::vector<std::string> NotFollowed;  // symbolic links to folders, relative to the source
    // Folders that could not be read, relative to the source, with the host's reason.
    std::vector<std::pair<std::string, RunReason>> Unreadable;
    // Folders not looked into as no folders of the area (the target, the older listings).
    std::vector<std::string> LeftOut;
};

// Pre: source and target are absolute. A folder inside the target (when the target lies in the
// source tree and is another folder) is left out: it holds listings, not files of the area.
// The run's own files in a folder (the listing, its backup, dirtemp, the description file and
// its backup, in any letter case) are no files of it when the folder is its own target, and
// olderListingFolder (empty for none), the subfolder the layout keeps older listings in, is no
// folder of the area there.
TreeFolders FoldersOfTree(const std::string& source, const std::string& target,
                          const std::string& listName, const std::string& olderListingFolder = {});
