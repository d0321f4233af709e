// The command processor: one command text run as the DOS command processor runs it, with its
// internal commands, redirection, devices and the external programs the catalogue needs.
// Nothing here is ever passed to a host shell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/dos/dos_machine.h"
#include "platform/dos/drive_map.h"

// Where a command's output goes when it is not redirected: the console it runs on.
class ShellConsole {
public:
    virtual ~ShellConsole() = default;
    // Code page 437 bytes with CR LF line ends, as a program writes them to the console.
    virtual void WriteOutput(std::string_view bytes) = 0;
    // The full-screen console a viewer draws on.
    virtual Console& Screen() = 0;
};

// An archive that PKUNZIP or ARJ could not read: the failure is the source's, and says nothing
// of the target.
struct UnreadableArchive {
    std::string hostPath;
    int error = 0;  // the errno of the open or read
};

// A member file that PKUNZIP or ARJ made, as it was when it took its name.
struct ExtractedFile {
    HostPlace place;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string method;  // the member's method, when asked and the archive's reader tells it
};

struct ShellContext {
    DosMachine& dos;
    ShellConsole& output;
    EnvironmentLookup environment;  // TAVORIN_PRN names the printer command
    // The first failure of the host the command met (NoteHostFailure), or None.
    ErrorCode hostFailure = ErrorCode::None;
    // The host's errno and path behind it, when the failure came with them.
    HostFailure hostFailureDetail = {};
    // Set by an extraction, for a caller that tells the archive's failures from the target's
    // and takes only the file the extraction made. Both are cleared as a command text begins.
    // Asked by the caller: member files carry RunFileMark (archive_engine.h).
    bool markExtracted = false;
    // Asked by the caller: an extraction names the member's method (ExtractedFile::method).
    bool nameMethods = false;
    // Asked by the caller: extractions read what only every format's setting reads (a ZIP
    // self-extractor whose offsets count from its archive).
    bool everyFormat = false;
    std::optional<UnreadableArchive> unreadableArchive = std::nullopt;
    std::optional<ExtractedFile> extracted = std::nullopt;
};

// Whether an error is a failure of the host (a read or write that failed, access refused, a full
// disk, something refused in a file's place) rather than an answer: a name that is not there.
constexpr bool IsHostFailure(ErrorCode error) {
    return error != ErrorCode::None && error != ErrorCode::FileNotFound &&
           error != ErrorCode::PathNotFound && error != ErrorCode::BadFileName;
}

// The command failed for this reason (the host's error, or what it refused); the first one is
// kept. None notes nothing. A lookup's answer that a name is not there is for the caller to leave
// out (IsHostFailure).
void NoteHostFailure(ShellContext& context, ErrorCode error);
void NoteHostFailure(ShellContext& context, const DosError& error);

// Runs the text to its end. Failures print the processor's messages to the output and raise
// nothing; a caller judges the outcome by what is left on disk. A redirected output that could
// not be written whole is reported on the console.
//
// Returns the first failure of the host that PKUNZIP, ARJ or the redirected output met, or None;
// an archive that could not be read is not one of them (ShellContext::unreadableArchive).
// What an extraction leaves on disk cannot tell "nothing there" from "could not look": an archive
// that could not be read leaves no description, as one without any does. The other commands
// report their failures in their output only.
ErrorCode RunCommandText(std::string_view text, ShellContext& context);
