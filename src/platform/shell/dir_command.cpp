// DIR: the files of one directory in the classic layout, under their DOS names.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/shell/command_handlers.h"
#include "platform/shell/command_processor.h"
#include "platform/shell/dir_layout.h"
#include "platform/shell/processor_messages.h"

namespace {

// Drives have no volume label and one made-up serial number; nothing reads either.
constexpr std::string_view SerialNumberLine = " Volume Serial Number is 1A2B-3C4D";

enum class TypeFilter { Any, FilesOnly, DirectoriesOnly };

struct DirOptions {
    std::optional<std::string> path;
    TypeFilter types = TypeFilter::Any;
    bool showHidden = false;  // any /A shows hidden files
    bool sortByName = false;
};

// One switch without its "/": "A:-D", "A", "ON", "O". False for one DIR does not know.
bool ApplySwitch(std::string switchText, DirOptions& options) {
    switchText = UpperAscii(switchText);
    if (switchText.empty()) return false;
    const char letter = switchText[0];
    std::string value = switchText.substr(1);
    if (!value.empty() && value[0] == ':') value.erase(0, 1);
    if (letter == 'A') {
        options.showHidden = true;
        if (value == "-D")
            options.types = TypeFilter::FilesOnly;
        else if (value == "D")
            options.types = TypeFilter::DirectoriesOnly;
        else if (!value.empty() && value != "H" && value != "-H")
            return false;
        return true;
    }
    if (letter == 'O') {
        // Only the order by name is provided; every /O sorts by name.
        options.sortByName = true;
        return true;
    }
    return false;
}

// The options, or the message to print instead of the listing.
std::optional<std::string> ParseDirArguments(std::span<const std::string> arguments,
                                             DirOptions& options) {
    for (const std::string& word : arguments) {
        if (word.front() != '/') {
            if (options.path) return "Too many parameters - " + word;
            options.path = word;
            continue;
        }
        std::size_t start = 1;
        while (start <= word.size()) {
            const std::size_t end = std::min(word.find('/', start), word.size());
            const std::string switchText = word.substr(start, end - start);
            if (!ApplySwitch(switchText, options)) return "Invalid switch - /" + switchText;
            start = end + 1;
        }
    }
    return std::nullopt;
}

// "C:\DOWNLOADS": the directory under the DOS names of its parts. A parent that cannot be read
// gives no heading: its names are not known.
DosResult<std::string> DirectoryHeading(DosMachine& dos, const HostLocation& directory) {
    std::string heading = std::string(1, directory.drive) + ":\\";
    std::string walked = heading;
    for (std::size_t i = 0; i < directory.components.size(); ++i) {
        std::string name = UpperAscii(directory.components[i]);
        const auto entries = dos.ListDirectory(walked);
        if (!entries) return entries.Error();
        for (const DirectoryEntry& entry : entries.Value()) {
            if (entry.hostName != directory.components[i]) continue;
            name = entry.dosBase;
            if (!entry.dosExtension.empty()) name += "." + std::string(entry.dosExtension);
        }
        if (i > 0) heading += "\\";
        heading += name;
        walked = heading;
    }
    return heading;
}

// DIR says a directory that is not there has no files.
ErrorCode NotFoundAsDirSays(ErrorCode error) {
    return error == ErrorCode::PathNotFound ? ErrorCode::FileNotFound : error;
}

bool Shown(const DirectoryEntry& entry, const DirOptions& options) {
    if (entry.isHidden && !options.showHidden) return false;
    if (options.types == TypeFilter::FilesOnly) return !entry.isDirectory;
    if (options.types == TypeFilter::DirectoriesOnly) return entry.isDirectory;
    return true;
}

// By base name, then extension; DOS names are upper case already.
bool BeforeByName(const DirectoryEntry& a, const DirectoryEntry& b) {
    if (a.dosBase != b.dosBase) return a.dosBase < b.dosBase;
    return a.dosExtension < b.dosExtension;
}

// The summary lines close a listing only when every line before them is in the output, so that
// a reader that trusts only a listing ending with them never takes a cut-short one. A failed
// output is reported by the processor once the command has ended.
void WriteListing(std::vector<DirectoryEntry> entries, const DirOptions& options,
                  std::uint64_t freeBytes, CommandOutput& output) {
    std::erase_if(entries, [&](const DirectoryEntry& e) { return !Shown(e, options); });
    if (entries.empty()) {
        output.WriteLine(ProcessorMessage(ErrorCode::FileNotFound));
        return;
    }
    // The order is sorted, not the entries: a stable sort of a large directory's entries would
    // take half their size again.
    std::vector<const DirectoryEntry*> order;
    order.reserve(entries.size());
    for (const DirectoryEntry& entry : entries) order.push_back(&entry);
    if (options.sortByName) {
        std::stable_sort(
            order.begin(), order.end(),
            [](const DirectoryEntry* a, const DirectoryEntry* b) { return BeforeByName(*a, *b); });
    }
    std::uint64_t bytes = 0;
    // The lines go out in blocks: one write per line would cost a host call each.
    constexpr std::size_t kBlock = std::size_t{64} * 1024;
    std::string block;
    for (const DirectoryEntry* listed : order) {
        const DirectoryEntry& entry = *listed;
        block += EntryLine(entry);
        block += "\r\n";
        if (block.size() >= kBlock) {
            output.Write(block);
            block.clear();
        }
        if (!entry.isDirectory) bytes += entry.size;
    }
    output.Write(block);
    if (output.Failed()) return;
    output.WriteLine(FileTotalLine(entries.size(), bytes));
    output.WriteLine(FreeBytesLine(freeBytes));
}

}  // namespace

void RunDir(const CommandCall& call) {
    DirOptions options;
    if (const auto message = ParseDirArguments(call.arguments, options)) {
        call.output.WriteLine(*message);
        return;
    }
    DosMachine& dos = call.context.dos;
    const std::string path = options.path.value_or(".");
    if (path.size() >= 2 && path[1] == ':' && !dos.DriveExists(path[0])) {
        call.output.WriteLine(InvalidDriveMessage);
        return;
    }
    const DosResult<HostLocation> directory = dos.ResolveDirectory(path);
    if (!directory) {
        call.output.WriteLine(ProcessorMessage(NotFoundAsDirSays(directory.Error())));
        return;
    }
    const char drive = directory.Value().drive;
    // The whole directory is read, every entry and the free space, before a line is written: a
    // read that fails gives its message and no listing at all.
    DosResult<DirectoryListing> entries = dos.ListDirectory(path);
    if (!entries) {
        call.output.WriteLine(
            DriveFailureMessage(NotFoundAsDirSays(entries.Error()), "reading", drive));
        return;
    }
    const DosResult<std::uint64_t> freeBytes = dos.FreeBytes(path);
    if (!freeBytes) {
        call.output.WriteLine(DriveFailureMessage(freeBytes.Error(), "reading", drive));
        return;
    }
    const DosResult<std::string> heading = DirectoryHeading(dos, directory.Value());
    if (!heading) {
        call.output.WriteLine(
            DriveFailureMessage(NotFoundAsDirSays(heading.Error()), "reading", drive));
        return;
    }

    call.output.WriteLine(std::string(" Volume in drive ") + drive + " has no label");
    call.output.WriteLine(SerialNumberLine);
    call.output.WriteLine(" Directory of " + heading.Value());
    call.output.WriteLine("");
    WriteListing(std::move(entries).Value(), options, freeBytes.Value(), call.output);
}
