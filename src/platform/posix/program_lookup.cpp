#include "platform/posix/program_lookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/posix/error_text.h"

namespace {

constexpr std::string_view DefaultPath = "/bin:/usr/bin";  // the spawn's, when PATH is unset

std::string FileRefusal(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "no such file" : ErrorText(errno);
    if (S_ISDIR(info.st_mode)) return "a directory";
    if (!S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) return "not executable";
    return {};
}

}  // namespace

std::string ProgramRefusal(const std::string& program) {
    if (program.empty()) return "no such file";
    if (program.find('/') != std::string::npos) return FileRefusal(program);
    const char* setting = std::getenv("PATH");
    std::string_view path = setting != nullptr ? std::string_view(setting) : DefaultPath;
    for (;;) {
        const std::size_t colon = path.find(':');
        const std::string_view directory = path.substr(0, colon);
        // An empty entry is the working directory.
        const std::string candidate =
            (directory.empty() ? std::string(".") : std::string(directory)) + "/" + program;
        if (FileRefusal(candidate).empty()) return {};
        if (colon == std::string_view::npos) return "not found on PATH";
        path.remove_prefix(colon + 1);
    }
}
