#include "run/folder_tree.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ascii_case.h"
#include "runtime/list_name.h"

namespace {

struct Walk {
    std::string source;
    std::string target;
    std::vector<std::string> ownNames;  // upper-cased
    std::string olderListingFolder;     // upper-cased
    TreeFolders found;
    std::vector<std::pair<std::string, int>> folders;  // each with its files
};

std::string Joined(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

bool IsOwnName(const Walk& walk, const std::string& name) {
    return std::ranges::find(walk.ownNames, UpperAscii(name)) != walk.ownNames.end();
}

void Visit(Walk& walk, const std::string& relative) {
    const std::string path = Joined(walk.source, relative);
    DIR* directory = ::opendir(path.c_str());
    if (!directory) {
        walk.found.Unreadable.push_back(
            {relative, {path, "", "cannot read the folder", std::strerror(errno)}});
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(directory);
    std::ranges::sort(names);
    // The listings of a tree apart go into the target: the folder the tree's own listings go to
    // is no folder of the area.
    const bool ownTarget = Joined(walk.target, relative) == path;
    int files = 0;
    std::vector<std::string> folders;
    for (const std::string& name : names) {
        const std::string entryPath = path + "/" + name;
        struct stat info {};
        if (::lstat(entryPath.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            if ((walk.target != walk.source && entryPath == walk.target) ||
                (ownTarget && !walk.olderListingFolder.empty() &&
                 UpperAscii(name) == walk.olderListingFolder)) {
                walk.found.LeftOut.push_back(Joined(relative, name));
                continue;
            }
            folders.push_back(Joined(relative, name));
        } else if (S_ISLNK(info.st_mode)) {
            // A link that leads nowhere is no file the folder's listing would name, as the
            // directory command leaves it out: it alone makes no folder worth a listing.
            struct stat followed {};
            if (::stat(entryPath.c_str(), &followed) != 0) continue;
            if (S_ISDIR(followed.st_mode)) {
                walk.found.NotFollowed.push_back(Joined(relative, name));
            } else {
                ++files;
            }
        } else if (!(ownTarget && IsOwnName(walk, name))) {
            ++files;
        }
    }
    if (files > 0) walk.folders.emplace_back(relative, files);
    for (const std::string& folder : folders) Visit(walk, folder);
}

}  // namespace

TreeFolders FoldersOfTree(const std::string& source, const std::string& target,
                          const std::string& listName, const std::string& olderListingFolder) {
    Walk walk{source, target, {}, UpperAscii(olderListingFolder), {}, {}};
    const std::string list = UpperAscii(listName);
    walk.ownNames = {list, "DIRTEMP", "FILE_ID.DIZ", "FILE_ID.OLD"};
    if (list.size() >= 3) walk.ownNames.push_back(UpperAscii(ListBackupName(list)));
    Visit(walk, "");
    std::ranges::sort(walk.folders);
    for (const auto& [folder, files] : walk.folders) {
        walk.found.Folders.push_back(folder);
        walk.found.FilesFound.push_back(files);
    }
    return walk.found;
}
