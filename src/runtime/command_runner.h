// Runs one command line through the command processor and waits until it ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/shell/command_processor.h"

inline constexpr std::size_t CommandTextLimit = 124;

// What becomes of a failure of the host that the built-in processor met (a read error, a refused
// file, a full disk). Ignored: the caller judges the command by what it left on disk (DIR's output
// says itself whether it is complete; a backup's file is there or not). Raised, once the command
// has ended: for an extraction, whose missing member cannot tell "the archive holds none" from
// "it could not be read or written".
enum class HostFailures { Ignored, Raised };

// Whether a member file an extraction makes carries RunFileMark (archive_engine.h): the
// catalogue's own description files do, so that a later run can tell one left behind.
enum class MemberMark { None, RunFile };

// Whether an extraction names the member's method (ExtractedFile::method), which only an entry's
// record needs and which costs a ZIP a look into the member's local header.
enum class MemberMethod { Unnamed, Named };

// A text over the limit, or a processor that cannot be started, raises an error before or
// instead of running. A command that runs and fails raises nothing, but for a host failure when
// asked to. A processor of its own (COMSPEC) tells nothing of what failed inside it.
void CommandRunner(std::string_view text, HostFailures hostFailures = HostFailures::Ignored,
                   MemberMark mark = MemberMark::None, MemberMethod method = MemberMethod::Unnamed);

// Commands run in process, through the built-in processor (COMSPEC is unset or empty), which
// tells what an extraction made and what it could not read.
bool CommandsRunInProcess();

// For as long as it lives (a catalogue run), COMSPEC is the value it had when this was made:
// nothing within a run sets it, and each command would otherwise look it up again.
class CommandProcessorOfRun {
public:
    CommandProcessorOfRun();
    ~CommandProcessorOfRun();
    CommandProcessorOfRun(const CommandProcessorOfRun&) = delete;
    CommandProcessorOfRun& operator=(const CommandProcessorOfRun&) = delete;
};

// What the last command run in process wrote on the console, its messages as the processor
// printed them; empty when it wrote nothing there. A processor started through COMSPEC writes
// on the terminal itself and leaves this empty.
const std::string& LastCommandConsoleText();

// What the last command run in process told of an extraction: the archive it could not read
// (not raised: the caller lists the entry without its description), and the member file it made.
// A processor started through COMSPEC tells neither.
const std::optional<UnreadableArchive>& LastCommandUnreadableArchive();
const std::optional<ExtractedFile>& LastCommandExtractedFile();
// The first failure of the host the last command run in process met, with the host's errno and
// path when it had them, ignored or not: why a file it was to make is not there.
const DosError& LastCommandHostFailure();
