// Scratch drives C and D in temporary host directories, the DOS services over them, and a
// console that records the processor's output and gives a model screen with scripted keys.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/console/console.h"
#include "platform/console/pipe_keyboard.h"
#include "platform/dos/dos_machine.h"
#include "platform/dos/posix_file_system.h"
#include "platform/shell/command_processor.h"

namespace fs = std::filesystem;

class QuietDisplay final : public Display {
public:
    void Present(const ScreenModel&) override {}
    void Invalidate() override {}
    void Finish(const ScreenModel&) override {}
    void Beep() override {}
};

class RecordingConsole final : public ShellConsole {
public:
    explicit RecordingConsole(std::string keys = {}) : keyboard(std::move(keys)) {}
    void WriteOutput(std::string_view bytes) override { written.append(bytes); }
    Console& Screen() override { return console; }

    std::string Row(int row) const {
        std::string text;
        for (int c = 1; c <= ScreenColumns; ++c) text += static_cast<char>(console.Model().At(row, c).Character);
        return text;
    }

    std::string written;
    QuietDisplay display;
    ScriptedKeyboard keyboard;
    Console console{display, keyboard};
};

inline fs::path MakeScratchDirectory(const fs::path& parent) {
    std::string pattern = (parent / "tavorin-shell-XXXXXX").string();
    return fs::canonical(::mkdtemp(pattern.data()));
}

inline std::string ReadHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteHostFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Drive C is <scratch>/c; drive D is <scratch>/d, or a folder under dRoot when one is given
// (another file system, so that a move between the drives cannot be a rename).
class ShellDrives {
public:
    explicit ShellDrives(const fs::path& dRoot = {}) : root_(MakeScratchDirectory(fs::temp_directory_path())) {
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
    PosixFileSystem fs_;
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

// Runs a host tool (zip, arj) in a directory with its output discarded; its exit status.
inline int RunTool(const std::vector<std::string>& words, const fs::path& directory) {
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
