// Takes FILE_ID.DIZ out of 1,000 archives of the fixture mix in process, then starts Info-ZIP
// `unzip -p archive FILE_ID.DIZ` once per ZIP archive of the same set, and prints both times and
// their ratio. Usage: archive_bench [fixture folder]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/archive/archive_engine.h"
#include "platform/posix/posix_file_system.h"

// Links the fixture archives into a scratch folder until the mix is full, then walks that mix
// twice. The first pass extracts in process and adds each duration to a ZIP or an ARJ total; the
// second starts one process per ZIP and times the whole loop. Extensions steer everything: the
// links keep them, so the same test picks the extractor, the total and the archives given to
// unzip. The results are printed only when as many processes started as there were ZIPs, so both
// sides of the ratio cover the same archives.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t ArchiveCount = 1000;

// Owns a temporary folder for the length of the run. Copying is deleted because two owners would
// both remove the same folder.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "archive-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so the pattern holds the
        // real path only after the call.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        // Links are removed as links, so the fixtures they point to stay.
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The match is case-sensitive: ".ZIP" passes and ".zip" does not.
bool IsZip(const fs::path& p) { return p.extension() == ".ZIP"; }

// The archives of the mix, repeated as links in `dir` until there are ArchiveCount of them.
std::vector<fs::path> MakeMix(const fs::path& fixtures, const fs::path& dir) {
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(fixtures)) {
        const fs::path& p = entry.path();
        if (IsZip(p) || p.extension() == ".ARJ") sources.push_back(p);
    }
    std::vector<fs::path> mix;
    if (sources.empty()) return mix;
    for (std::size_t i = 0; i < ArchiveCount; ++i) {
        // The sources are taken in turn: with 3 of them, i = 7 takes sources[1] and, if that is a
        // ZIP, makes the link 7.ZIP. The number keeps link names unique.
        const fs::path& source = sources[i % sources.size()];
        const fs::path link = dir / (std::to_string(i) + source.extension().string());
        fs::create_symlink(source, link);
        mix.push_back(link);
    }
    return mix;
}

ExtractOutcome Extract(const fs::path& archive, const fs::path& target) {
    static PosixFileSystem files;
    if (!IsZip(archive)) return ExtractArjMember(files, archive, "FILE_ID.DIZ", target);
    return ExtractZipMember(files, archive, "FILE_ID.DIZ", target);
}

// True means that unzip was started and has ended. Its exit status is not looked at, so an archive
// without the member counts as well.
bool RunUnzip(const fs::path& archive) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = "unzip", option = "-p", name = archive.string(), member = "FILE_ID.DIZ";
    // The argument array needs writable, null-terminated strings, hence the named local strings,
    // which outlive the spawn call.
    char* argv[] = {program.data(), option.data(), name.data(), member.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, "unzip", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    // Waiting here keeps the runs one after another and puts each process's whole life into the
    // measured time.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    return true;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path fixtures =
        argc > 1 ? fs::path(argv[1]) : fs::path(TAVORIN_FIXTURES_DIR) / "archives";
    if (!fs::is_directory(fixtures)) {
        std::printf("no fixture folder at %s\n", fixtures.c_str());
        return 1;
    }
    ScratchDir scratch;
    fs::create_directory(scratch.path() / "out");
    const std::vector<fs::path> mix = MakeMix(fixtures, scratch.path());
    // Every extraction writes to this one path, in a folder of its own apart from the links.
    const fs::path target = scratch.path() / "out" / "FILE_ID.DIZ";

    std::size_t zips = 0, arjs = 0, found = 0;
    Clock::duration zipTime{}, arjTime{};
    for (const fs::path& archive : mix) {
        const auto start = Clock::now();
        // Only this call lies between the two clock readings; counting and deleting come after the
        // time is added.
        const ExtractOutcome outcome = Extract(archive, target);
        (IsZip(archive) ? zipTime : arjTime) += Clock::now() - start;
        ++(IsZip(archive) ? zips : arjs);
        // Deleting the description is the caller's work, and unzip -p writes no file at all.
        if (outcome == ExtractOutcome::Extracted) {
            ++found;
            fs::remove(target);
        }
    }

    std::size_t spawned = 0;
    const auto start = Clock::now();
    for (const fs::path& archive : mix) {
        if (IsZip(archive) && RunUnzip(archive)) ++spawned;
    }
    const Clock::duration unzipTime = Clock::now() - start;
    if (spawned != zips) {
        std::printf("unzip could not be started\n");
        return 1;
    }

    std::printf("archives: %zu (%zu ZIP, %zu ARJ), descriptions found: %zu\n", mix.size(), zips,
                arjs, found);
    // Milliseconds times 1000 over the count gives microseconds each: 50 ms for 500 ZIPs prints
    // 100.0 us.
    std::printf("engine, ZIP:     %9.2f ms  (%.1f us per archive)\n", Milliseconds(zipTime),
                1000 * Milliseconds(zipTime) / static_cast<double>(zips));
    if (arjs > 0) {
        std::printf("engine, ARJ:     %9.2f ms  (%.1f us per archive)\n", Milliseconds(arjTime),
                    1000 * Milliseconds(arjTime) / static_cast<double>(arjs));
    }
    std::printf("unzip -p, ZIP:   %9.2f ms  (%.1f us per archive)\n", Milliseconds(unzipTime),
                1000 * Milliseconds(unzipTime) / static_cast<double>(zips));
    std::printf("ratio (unzip / engine, ZIP): %.1fx\n",
                Milliseconds(unzipTime) / Milliseconds(zipTime));
    return 0;
}
