#include "platform/posix/host_file_system.h"

namespace {

std::string Joined(const std::string& directory, std::string_view name) {
    std::string path;
    path.reserve(directory.size() + 1 + name.size());  // one allocation, not one a part
    path = directory;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

// The directory part of a host path ("/a/b" is "/a", "/b" is "/").
std::string ParentPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

HostPlace::HostPlace(int heldDirectory, const std::string& directoryPath, std::string entryName)
    : path(entryName == "." ? directoryPath : Joined(directoryPath, entryName)),
      directory(heldDirectory),
      name(std::move(entryName)) {}

// Only the held directory's own names are reached through its handle: a name further down is
// reached by its path.
HostPlace HostPlace::Inside(std::string_view entryName) const {
    if (Held() && name == ".") return HostPlace(directory, path, std::string(entryName));
    return HostPlace(Joined(path, entryName));
}

HostPlace HostPlace::Parent() const {
    if (Held() && name != ".") return HostPlace(directory, ParentPath(path), ".");
    return HostPlace(ParentPath(path));
}
