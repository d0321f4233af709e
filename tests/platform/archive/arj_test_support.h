// Helpers for the ARJ tests: file bytes, a scratch directory, and running the reference archiver
// with an argument vector (never through a shell).
#pragma once

#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace arjtest {

// The build must define TAVORIN_FIXTURES_DIR as a string, or this header does not compile.
inline const std::filesystem::path FixtureDir = std::filesystem::path(TAVORIN_FIXTURES_DIR) / "archives";

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string. If it
        // fails, path_ stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "tavorin-arj-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    // A copy would remove the same directory a second time, or while the other object still uses
    // it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Runs a program found on PATH in directory cwd, its output to outputFile (or discarded).
// Returns its exit status, or -1 when it could not be run.
inline int Run(const std::vector<std::string>& args, const std::filesystem::path& cwd,
               const std::filesystem::path& outputFile = "/dev/null") {
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Opened before the chdir, so a relative outputFile is resolved in the caller's directory,
        // not in cwd.
        int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = ::open("/dev/null", O_RDWR);
        // _exit leaves the child without running the exit handlers or flushing the stream buffers
        // inherited from the test process.
        if (out < 0 || null < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        // The pointers refer into args, which stays alive until execvp replaces the process.
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    // Status 127 is how the child reports a failed setup or exec, so a program that itself exits
    // with 127 also reads as -1.
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

inline bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
        // Empty entries are passed over: "/a::/b" tries /a and /b but not the current directory.
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace arjtest
