// The scan's examination of directory-listing lines: whatever a line holds, an accepted one fills
// its entry within the field widths and is counted, and a line that cannot be an entry (empty,
// starting with a blank) is never taken. The input is tried as one line and, split at its line
// ends, as a listing fed line by line; each way in both modes of the scan (all files, archives
// only), with the target the source folder itself and a folder of its own. A line that names the
// listing or its backup makes the scan ask the DOS services whether the two are one folder, so
// the target binds a DOS machine over a scratch drive as a run does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/directory_scan.h"
#include "platform/ascii_case.h"
#include "platform/console/console.h"
#include "platform/console/pipe_display.h"
#include "platform/console/pipe_keyboard.h"
#include "platform/dos/dos_machine.h"
#include "platform/posix/posix_file_system.h"
#include "runtime/active_console.h"
#include "runtime/dos_services.h"
#include "runtime/file_table.h"
#include "runtime/run_state.h"

namespace {

// Drive C over a scratch folder with the folders SRC and OUT, made once and removed at exit.
class ScanDrive {
public:
    ScanDrive() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavorin-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
        std::filesystem::create_directories(root_ / "SRC");
        std::filesystem::create_directories(root_ / "OUT");
        const std::string root = root_.string();
        dos_ = std::make_unique<DosMachine>(
            files_, [root](const std::string& name) -> std::optional<std::string> {
                if (name == "TAVORIN_DRIVE_C") return root;
                return std::nullopt;
            });
    }
    ~ScanDrive() {
        dos_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScanDrive(const ScanDrive&) = delete;
    ScanDrive& operator=(const ScanDrive&) = delete;
    DosMachine& Dos() { return *dos_; }

private:
    std::filesystem::path root_;
    PosixFileSystem files_;
    std::unique_ptr<DosMachine> dos_;
};

DosMachine& TheScanDrive() {
    static ScanDrive drive;
    return drive.Dos();
}

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "scan line: %s\n", what);
    std::abort();
}

bool IsArchive(const std::string& fileName) {
    const std::size_t size = fileName.size();
    return size >= 4 && (fileName.compare(size - 4, 4, ".ZIP") == 0 ||
                         fileName.compare(size - 4, 4, ".ARJ") == 0);
}

// CR LF, a lone CR and a lone LF each end a line.
std::vector<std::string> SplitLines(std::string_view input) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '\r' || input[i] == '\n') {
            if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += input[i];
        }
    }
    return lines;
}

// The listing's name or its backup's, which the scan never takes from the target folder.
bool IsListingName(const std::string& fileName) {
    return EqualIgnoringCase(fileName, "FILES.BBS") || EqualIgnoringCase(fileName, "FILES.OLD");
}

// A fresh run examines the lines in order.
void ExamineAll(const std::vector<std::string>& lines, bool archivesOnly, bool targetIsSource) {
    NullDisplay display;
    StringKeyboard keyboard{std::string()};
    Console console(display, keyboard);
    ConsoleBinding binding(console, false);
    DosBinding dosBinding(TheScanDrive());
    ResetRunState();
    RunState.ArchivesOnly = archivesOnly ? 1 : 0;
    RunState.ListName = "FILES.BBS";
    RunState.SourcePath = "C:\\SRC";
    RunState.TargetPath = targetIsSource ? "C:\\SRC" : "C:\\OUT";
    RunState.TargetPrefix = RunState.TargetPath + "\\";

    int accepted = 0;
    for (const std::string& line : lines) {
        const bool taken = ExamineLine(line);
        if (taken) {
            ++accepted;
            Check(!line.empty() && line[0] != ' ',
                  "an empty line or one starting with a blank was accepted");
            Check(line.compare(0, 7, "DIRTEMP") != 0, "the listing's own file was accepted");
            Check(FileTable.Size() == accepted, "the file table did not grow by the accepted line");
            const FileTableEntry& entry = FileTable[FileTable.Size()];
            Check(entry.FileName.size() <= 12, "a file name longer than 12 characters");
            Check(entry.SizeText.size() <= 9, "a size text longer than 9 characters");
            Check(entry.DateText.size() <= 10, "a date text longer than 10 characters");
            Check(!archivesOnly || IsArchive(entry.FileName),
                  "a file other than an archive kept in archives-only mode");
            Check(!targetIsSource || !IsListingName(entry.FileName),
                  "the listing in the source folder was taken as a file of it");
        }
        Check(Counts.FilesToProcess == accepted,
              "the count of files to process is not the accepted lines");
        Check(FileTable.Size() == accepted, "the file table holds other than the accepted lines");
        Check(Counts.ZipCount >= 0 && Counts.ArjCount >= 0, "a negative archive count");
        Check(Counts.ZipCount + Counts.ArjCount <= Counts.FilesToProcess,
              "more archives than files counted");
        Check(!archivesOnly || Counts.ZipCount + Counts.ArjCount == Counts.FilesToProcess,
              "archives-only mode counted a file that is not an archive");
    }
    ResetRunState();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = SplitLines(input);
    for (bool archivesOnly : {false, true}) {
        for (bool targetIsSource : {false, true}) {
            ExamineAll({input}, archivesOnly, targetIsSource);
            ExamineAll(lines, archivesOnly, targetIsSource);
        }
    }
    return 0;
}
