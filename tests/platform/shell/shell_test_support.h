// Scratch drives C and D in temporary host directories, the DOS services over them (through a
// file system that can fail a chosen host call), and a console that records the processor's
// output and gives a model screen with scripted keys.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/console/console.h"
#include "platform/console/pipe_display.h"
#include "platform/console/pipe_keyboard.h"
#include "platform/dos/dos_machine.h"
#include "platform/posix/posix_file_system.h"
#include "platform/shell/command_processor.h"
#include "support/fault_injecting_file_system.h"
#include "support/host_files.h"

namespace fs = std::filesystem;

class RecordingConsole final : public ShellConsole {
public:
    explicit RecordingConsole(std::string keys = {}) : keyboard(std::move(keys)) {}
    void WriteOutput(std::string_view bytes) override { written.append(bytes); }
    Console& Screen() override { return console; }

    std::string Row(int row) const {
        std::string text;
        for (int c = 1; c <= ScreenColumns; ++c)
            text += static_cast<char>(console.Model().At(row, c).Character);
        return text;
    }

    std::string written;
    NullDisplay display;
    StringKeyboard keyboard;
    Console console{display, keyboard};
};

inline fs::path MakeScratchDirectory(const fs::path& parent) {
    std::string pattern = (parent / "tavorin-shell-XXXXXX").string();
    return fs::canonical(::mkdtemp(pattern.data()));
}

// Drive C is <scratch>/c; drive D is <scratch>/d, or a folder under dRoot when one is given
// (another file system, so that a move between the drives cannot be a rename).
class ShellDrives {
public:
    explicit ShellDrives(const fs::path& dRoot = {})
        : root_(MakeScratchDirectory(fs::temp_directory_path())) {
        fs::create_directories(root_ / "c");
        dRoot_ = dRoot.empty() ? root_ / "d" : MakeScratchDirectory(dRoot);
        fs::create_directories(dRoot_);
        variables["TAVORIN_DRIVE_C"] = (root_ / "c").string();
        variables["TAVORIN_DRIVE_D"] = dRoot_.string();
        dos_ = std::make_unique<DosMachine>(fs_, Environment());
    }
    ~ShellDrives() {
        dos_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
        fs::remove_all(dRoot_, ignored);
    }
    ShellDrives(const ShellDrives&) = delete;
    ShellDrives& operator=(const ShellDrives&) = delete;

    // The DOS services again, after a change of the drive variables.
    void Restart() {
        dos_.reset();
        dos_ = std::make_unique<DosMachine>(fs_, Environment());
    }

    EnvironmentLookup Environment() {
        return [this](const std::string& name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            if (found == variables.end()) return std::nullopt;
            return found->second;
        };
    }

    fs::path C(const std::string& relative = "") const { return root_ / "c" / relative; }
    fs::path D(const std::string& relative = "") const { return dRoot_ / relative; }
    fs::path Scratch() const { return root_; }
    DosMachine& Dos() { return *dos_; }
    // Every host call of the processor goes through it; it fails none until told to.
    FaultInjectingFileSystem& Faults() { return fs_; }

    // Runs the text; what it printed to the console.
    std::string Run(std::string_view text, RecordingConsole& console) {
        ShellContext context{*dos_, console, Environment()};
        RunCommandText(text, context);
        return console.written;
    }
    std::string Run(std::string_view text) {
        RecordingConsole console;
        return Run(text, console);
    }

    std::map<std::string, std::string> variables;

private:
    fs::path root_;
    fs::path dRoot_;
    PosixFileSystem real_;
    FaultInjectingFileSystem fs_{real_};
    std::unique_ptr<DosMachine> dos_;
};

// Every host file below a directory, relative to it, for "nothing else changed" checks.
inline std::vector<std::string> TreeOf(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        names.push_back(fs::relative(entry.path(), directory).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Why drives C and D do not stand for two file systems here, or empty when they do.
inline std::string WhyNotTwoFileSystems(const ShellDrives& drives) {
    struct stat c {
    }, d{};
    if (::stat(drives.C().c_str(), &c) != 0 || ::stat(drives.D().c_str(), &d) != 0) {
        ADD_FAILURE() << "the drives cannot be examined";
        return "the drives cannot be examined";
    }
    if (c.st_dev == d.st_dev) return "/dev/shm is on the same file system as the temporary folder";
    return {};
}
