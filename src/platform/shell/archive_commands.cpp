// PKUNZIP archive name [targetdir] and ARJ e -y archive name [targetdir], and the other formats'
// tools in the form of each one's own (see OtherTools): one member at the archive's root, found
// ignoring case, extracted by the archive engine into the target directory under the name as
// written. The member's stored path is never used, and a name or
// target that could lead anywhere else writes nothing.
#include <optional>

#include "platform/archive/archive_engine.h"
#include "platform/ascii_case.h"
#include "platform/shell/command_handlers.h"
#include "platform/shell/command_processor.h"
#include "platform/shell/processor_messages.h"

namespace {

using MemberExtractor = ExtractOutcome (*)(HostFileSystem&, const HostPlace&, std::string_view,
                                           const HostPlace&, ExtractDetails*);

struct ExtractionRequest {
    std::string archive;
    std::string member;
    std::string targetDirectory;  // "." when none is given
};

struct ArchiveTool {
    std::string_view defaultExtension;  // added to an archive name typed without one
    MemberExtractor extract;
};

// A bare name of one component; wildcards are not provided.
bool IsBareMemberName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("\\/:*?") == std::string_view::npos;
}

std::string JoinDosPath(const std::string& directory, const std::string& name) {
    if (directory.empty() || directory.back() == '\\' || directory.back() == ':') {
        return directory + name;
    }
    return directory + "\\" + name;
}

// The archive as typed, or with the tool's extension when it was typed without one. A lookup
// the host failed is noted: the archive may be there.
std::optional<HostPlace> FindArchive(ShellContext& context, const std::string& name,
                                     std::string_view extension) {
    for (const std::string& candidate : {name, name + std::string(extension)}) {
        const DosResult<HostLocation> location = context.dos.ResolveExisting(candidate);
        if (location && !location.Value().isDirectory &&
            location.Value().device == DosDevice::None) {
            return location.Value().place;
        }
        if (!location && IsHostFailure(location.Error())) {
            NoteHostFailure(context, location.Error());
            return std::nullopt;
        }
        const std::size_t lastPart = name.find_last_of("\\:");
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos && (lastPart == std::string::npos || dot > lastPart)) break;
    }
    return std::nullopt;
}

// The host file the member goes to: an entry of that name in the target directory, any case,
// is reused; a directory or device of that name is not a place for it. Otherwise why not: the
// directory's own fault first. Pre: the member is a bare name (IsBareMemberName), so the path
// walks the directory's names and then the member's, and lands in that directory and nowhere
// else; a path that resolves has a directory that resolves.
DosResult<HostPlace> MemberTarget(DosMachine& dos, const ExtractionRequest& request) {
    DosResult<HostLocation> target =
        dos.ResolveForCreate(JoinDosPath(request.targetDirectory, request.member));
    if (!target) {
        const DosResult<HostLocation> directory = dos.ResolveDirectory(request.targetDirectory);
        return directory ? target.Error() : directory.Error();
    }
    if (target.Value().device != DosDevice::None || target.Value().isDirectory ||
        target.Value().components.empty()) {
        return ErrorCode::PathFileAccessError;
    }
    return std::move(target).Value().place;
}

void Extract(const ArchiveTool& tool, const ExtractionRequest& request, const CommandCall& call) {
    DosMachine& dos = call.context.dos;
    CommandOutput& out = call.output;
    const std::optional<HostPlace> archive =
        FindArchive(call.context, request.archive, tool.defaultExtension);
    if (!archive) {
        out.WriteLine("Archive not found: " + request.archive);
        return;
    }
    out.WriteLine("Searching: " + UpperAscii(request.archive));
    if (!IsBareMemberName(request.member)) {
        out.WriteLine("Not extracted: " + request.member + " is not a name at the archive's root");
        return;
    }
    // A member with nowhere to go is not extracted though the archive may hold it.
    const DosResult<HostPlace> target = MemberTarget(dos, request);
    if (!target) {
        NoteHostFailure(call.context, target.Error());
        out.WriteLine("Invalid target directory: " + request.targetDirectory);
        return;
    }
    ExtractDetails details;
    details.mark = call.context.markExtracted;
    details.readUnadjusted = call.context.everyFormat;
    details.nameMethod = call.context.nameMethods;
    const ExtractOutcome outcome =
        tool.extract(dos.Files(), *archive, request.member, target.Value(), &details);
    if (outcome == ExtractOutcome::ReadFailed) {
        call.context.unreadableArchive = UnreadableArchive{archive->path, details.readError};
    } else if (IsHostFailure(outcome)) {
        NoteHostFailure(call.context, ErrorCode::DeviceIoError);
    }
    // The member is a regular file under the target's name, made or replaced.
    if (outcome == ExtractOutcome::Extracted) {
        dos.NoteCreated(target.Value().path);
        call.context.extracted = ExtractedFile{target.Value(), details.device, details.inode, details.method};
    }
    switch (outcome) {
        case ExtractOutcome::Extracted:
            out.WriteLine("  Extracting: " + request.member + "  OK");
            break;
        case ExtractOutcome::NoSuchMember:
            out.WriteLine("Warning! " + request.member + " not found or no match");
            break;
        default:
            out.WriteLine("  Extracting: " + request.member +
                          "  failed: " + std::string(OutcomeText(outcome)));
            break;
    }
}

// archive, name and an optional target directory from the words that are not switches.
std::optional<ExtractionRequest> RequestFrom(const std::vector<std::string>& words,
                                             CommandOutput& output) {
    if (words.size() < 2) {
        output.WriteLine("Usage: archive name [target directory]");
        return std::nullopt;
    }
    if (words.size() > 3) {
        output.WriteLine("Too many parameters - " + words[3]);
        return std::nullopt;
    }
    return ExtractionRequest{words[0], words[1], words.size() == 3 ? words[2] : "."};
}

std::vector<std::string> WithoutSwitches(std::span<const std::string> arguments) {
    std::vector<std::string> words;
    for (const std::string& word : arguments) {
        // Every switch either tool knows only concerns prompts and paths this one never uses.
        if (word.front() != '-' && word.front() != '/') words.push_back(word);
    }
    return words;
}

}  // namespace

void RunPkunzip(const CommandCall& call) {
    const std::optional<ExtractionRequest> request =
        RequestFrom(WithoutSwitches(call.arguments), call.output);
    if (request) Extract({".ZIP", ExtractZipMember}, *request, call);
}

void RunArj(const CommandCall& call) {
    std::vector<std::string> words = WithoutSwitches(call.arguments);
    // The first word is the ARJ command; "e" and "x" both extract, and paths are never kept.
    if (words.empty() || (UpperAscii(words.front()) != "E" && UpperAscii(words.front()) != "X")) {
        call.output.WriteLine("Only the commands e and x are provided");
        return;
    }
    words.erase(words.begin());
    const std::optional<ExtractionRequest> request = RequestFrom(words, call.output);
    if (request) Extract({".ARJ", ExtractArjMember}, *request, call);
}

namespace {

// The tools of the other formats, each in its own DOS tool's form:
//   LHA e archive [dir\] name     ZOO e archive [dir\] name     PKXARC archive [dir\] name
//   UNRAR e archive name [dir\]   7Z e -odir archive name       TAR -xf archive -C dir name
//   EXTRACT /L dir archive name
// Other switches concern prompts and paths this processor never uses.
struct OtherTool {
    ArchiveTool tool;
    bool verb;  // the first word is the tool's command: e or x
};

// A directory typed with the '\' that marks it as one; the root keeps its own.
std::string DirectoryWord(std::string word) {
    if (word.size() > 1 && word.back() == '\\' && word[word.size() - 2] != ':') word.pop_back();
    return word;
}

std::optional<ExtractionRequest> OtherToolRequest(std::span<const std::string> arguments, bool verb,
                                                  CommandOutput& output) {
    std::vector<std::string> words;
    std::string target = ".";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        const std::string upper = UpperAscii(word);
        if ((upper == "-C" || upper == "/L") && i + 1 < arguments.size()) {
            target = DirectoryWord(arguments[++i]);
        } else if (upper.starts_with("-O") && upper.size() > 2) {
            target = DirectoryWord(word.substr(2));
        } else if (word.front() != '-' && word.front() != '/') {
            words.push_back(word);
        }
    }
    if (verb) {
        if (words.empty() ||
            (UpperAscii(words.front()) != "E" && UpperAscii(words.front()) != "X")) {
            output.WriteLine("Only the commands e and x are provided");
            return std::nullopt;
        }
        words.erase(words.begin());
    }
    std::vector<std::string> plain;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (i > 0 && (word.back() == '\\' || word.back() == ':'))
            target = DirectoryWord(word);
        else
            plain.push_back(word);
    }
    if (plain.size() == 2) plain.push_back(target);
    return RequestFrom(plain, output);
}

void RunOtherTool(const OtherTool& other, const CommandCall& call) {
    const std::optional<ExtractionRequest> request =
        OtherToolRequest(call.arguments, other.verb, call.output);
    if (request) Extract(other.tool, *request, call);
}

}  // namespace

void RunLha(const CommandCall& call) { RunOtherTool({{".LZH", ExtractLzhMember}, true}, call); }
void RunZoo(const CommandCall& call) { RunOtherTool({{".ZOO", ExtractZooMember}, true}, call); }
void RunPkxarc(const CommandCall& call) { RunOtherTool({{".ARC", ExtractArcMember}, false}, call); }
void RunUnrar(const CommandCall& call) { RunOtherTool({{".RAR", ExtractRarMember}, true}, call); }
void RunSevenZip(const CommandCall& call) {
    RunOtherTool({{".7Z", ExtractSevenZipMember}, true}, call);
}
void RunTar(const CommandCall& call) { RunOtherTool({{".TAR", ExtractTarMember}, false}, call); }
void RunExtract(const CommandCall& call) {
    RunOtherTool({{".CAB", ExtractCabMember}, false}, call);
}
