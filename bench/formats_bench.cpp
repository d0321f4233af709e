// Per format of the engine's table that TAVORIN_FORMATS=all adds: makes archives with the
// formats' tools, takes FILE_ID.DIZ out of each in process (identification included), then runs
// the format's reference tool once per archive, and prints both times and their ratio, side by
// side in one run. Usage: formats_bench [archives per format]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/archive/archive_formats.h"
#include "platform/posix/posix_file_system.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs argv in directory with its output thrown away; false when it could not run or failed.
bool Run(const std::vector<std::string>& argv, const fs::path& directory) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Bench {
    const char* format;
    std::vector<std::string> make;       // makes A.BIN from FILE_ID.DIZ and BODY.TXT
    std::vector<std::string> reference;  // extracts FILE_ID.DIZ from A.BIN; "A.BIN" replaced
};

const Bench Benches[] = {
    {"LZH",
     {"lha", "a1o5", "A.BIN", "BODY.TXT", "FILE_ID.DIZ"},
     {"lhasa", "-pq", "A.BIN", "FILE_ID.DIZ"}},
    {"ARC",
     {"arc", "a", "A.BIN", "BODY.TXT", "FILE_ID.DIZ"},
     {"nomarch", "-p", "A.BIN", "FILE_ID.DIZ"}},
    {"7Z",
     {"7zz", "a", "-bd", "-t7z", "A.BIN", "BODY.TXT", "FILE_ID.DIZ"},
     {"7zz", "e", "-so", "A.BIN", "FILE_ID.DIZ"}},
    {"TAR",
     {"tar", "czf", "A.BIN", "BODY.TXT", "FILE_ID.DIZ"},
     {"bsdtar", "-xOf", "A.BIN", "FILE_ID.DIZ"}},
    {"CAB",
     {"gcab", "-cz", "A.BIN", "BODY.TXT", "FILE_ID.DIZ"},
     {"bsdtar", "-xOf", "A.BIN", "FILE_ID.DIZ"}},
};

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    std::string pattern = (fs::temp_directory_path() / "formats-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path dir = pattern;
    {
        std::ofstream(dir / "FILE_ID.DIZ") << "A description of a few lines\r\nfor the bench\r\n";
        std::ofstream body(dir / "BODY.TXT");
        for (int i = 0; i < 2000; ++i) body << "line " << i << " of the body text\r\n";
    }
    PosixFileSystem files;
    int status = 0;
    for (const Bench& bench : Benches) {
        fs::remove(dir / "A.BIN");
        if (!Run(bench.make, dir)) {
            std::printf("%-4s skipped: %s cannot make the archive\n", bench.format,
                        bench.make[0].c_str());
            continue;
        }
        std::vector<fs::path> copies;
        for (std::size_t i = 0; i < count; ++i) {
            copies.push_back(dir / ("C" + std::to_string(i) + ".BIN"));
            fs::copy_file(dir / "A.BIN", copies.back(), fs::copy_options::overwrite_existing);
        }
        const fs::path target = dir / "OUT.DIZ";
        std::size_t found = 0;
        const auto engineStart = Clock::now();
        for (const fs::path& copy : copies) {
            const Identification id = IdentifyArchive(files, copy);
            if (id.format != nullptr && id.format->extract(files, copy, "FILE_ID.DIZ", target,
                                                           nullptr) == ExtractOutcome::Extracted)
                ++found;
            fs::remove(target);
        }
        const Clock::duration engine = Clock::now() - engineStart;
        std::size_t ran = 0;
        const auto toolStart = Clock::now();
        for (const fs::path& copy : copies) {
            std::vector<std::string> args = bench.reference;
            for (std::string& arg : args)
                if (arg == "A.BIN") arg = copy.string();
            if (Run(args, dir)) ++ran;
        }
        const Clock::duration tool = Clock::now() - toolStart;
        const double ratio = Milliseconds(tool) / Milliseconds(engine);
        std::printf(
            "%-4s %zu archives, %zu found: engine %.1f us, %s %.1f us per archive: %.1fx%s\n",
            bench.format, copies.size(), found,
            1000 * Milliseconds(engine) / static_cast<double>(count), bench.reference[0].c_str(),
            1000 * Milliseconds(tool) / static_cast<double>(count), ratio,
            ratio >= 20 ? "" : "  (under 20x)");
        if (found != count || ran != count || ratio < 20) status = 1;
        for (const fs::path& copy : copies) fs::remove(copy);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return status;
}
