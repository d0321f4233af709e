#include "index/stale_web_pages.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "index/sqlite_handle.h"  // IndexError
#include "platform/posix/host_fd.h"

namespace {

bool IsFolderPageName(std::string_view name) {
    constexpr std::string_view Prefix = "folder-";
    constexpr std::string_view Suffix = ".html";
    if (name.size() <= Prefix.size() + Suffix.size() || !name.starts_with(Prefix) ||
        !name.ends_with(Suffix))
        return false;
    const std::string_view number =
        name.substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
    for (const char c : number)
        if (c < '0' || c > '9') return false;
    return true;
}

// The regular file at place (never reached through a symbolic link) begins with the mark; its
// identity is given back, to be checked again just before it is removed.
bool CarriesMark(HostFileSystem& fs, const HostPlace& place, HostStat& identity) {
    const HostResult<int> opened = fs.Open(place, HostOpenMode::ReadOwn);
    if (!opened.Ok()) return false;
    const HostFd fd(fs, opened.value);
    const HostResult<HostStat> stat = fs.Fstat(fd.Get());
    if (!stat.Ok() || !stat.value.isRegular || stat.value.size < WebPageMark.size()) return false;
    std::vector<std::uint8_t> head(WebPageMark.size());
    std::size_t got = 0;
    while (got < head.size()) {
        const HostResult<std::size_t> read = fs.Read(fd.Get(), std::span(head).subspan(got));
        if (!read.Ok() || read.value == 0) return false;
        got += read.value;
    }
    identity = stat.value;
    return std::string_view(reinterpret_cast<const char*>(head.data()), head.size()) == WebPageMark;
}

}  // namespace

void RemoveStaleFolderPages(HostFileSystem& fs, const std::string& directory,
                            const std::unordered_set<std::string>& current) {
    const HostResult<std::vector<HostDirectoryEntry>> entries = fs.ReadDirectory(directory);
    if (!entries.Ok()) throw IndexError(directory + ": " + std::strerror(entries.error));
    for (const HostDirectoryEntry& entry : entries.value) {
        if (entry.isSymlink || !IsFolderPageName(entry.name) || current.contains(entry.name))
            continue;
        const HostPlace place(directory + "/" + entry.name);
        HostStat read;
        if (!CarriesMark(fs, place, read)) continue;
        // Still the file that was read: nothing has been put in its place since.
        const HostResult<HostStat> now = fs.Lstat(place);
        if (!now.Ok() || !now.value.isRegular || now.value.inode != read.inode ||
            now.value.device != read.device)
            continue;
        const int error = fs.Unlink(place);
        if (error != 0 && error != ENOENT)
            throw IndexError(place.path + ": cannot remove: " + std::strerror(error));
    }
}
