// A temporary directory tree for the DOS service tests, removed with everything in it at the end.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/dos/drive_map.h"

class TempTree {
public:
    TempTree() {
        // mkdtemp writes the chosen name over the X characters, so it needs a writable string of
        // our own.
        std::string pattern = (std::filesystem::temp_directory_path() / "dos-test-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        // The temporary directory may itself be reached through a symlink. With the root resolved,
        // paths built from it can be compared with paths that have had their links followed.
        root_ = std::filesystem::canonical(root_).string();
    }
    ~TempTree() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor. Symlinks in the tree are removed themselves, not what they point to.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // A copy would delete the same tree a second time, while the other object still used it.
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

    void Dir(const std::string& relative) const {
        std::filesystem::create_directories(Path(relative));
    }
    // The parent directory must exist already, as a stream creates none; an existing file is
    // replaced.
    void File(const std::string& relative, const std::string& content = "") const {
        std::ofstream(Path(relative), std::ios::binary) << content;
    }
    // The target is stored as given and need not exist. A relative one counts from the link's own
    // directory: "GAMES" at "c/inlink" leads to "c/GAMES".
    void Link(const std::string& relative, const std::string& target) const {
        std::filesystem::create_symlink(target, Path(relative));
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(Path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Looks at the entry without following it, so a dangling symlink exists here.
    bool Exists(const std::string& relative) const {
        return std::filesystem::exists(std::filesystem::symlink_status(Path(relative)));
    }

private:
    std::string root_;
};

// An environment holding only the given variables.
inline EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> variables) {
    // The lookup owns the map, so it can outlive the call that made it.
    return
        [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            if (found == variables.end()) return std::nullopt;
            return found->second;
        };
}

// Restores the process's working directory, which the services change with the current drive's.
class WorkingDirectoryGuard {
public:
    WorkingDirectoryGuard() : saved_(std::filesystem::current_path()) {}
    ~WorkingDirectoryGuard() { std::filesystem::current_path(saved_); }

private:
    std::filesystem::path saved_;
};
