#include "runtime/command_runner.h"

#include <signal.h>

#include <cstdlib>
#include <string>

#include "platform/dos/drive_map.h"
#include "platform/dos/inherited_directories.h"
#include "platform/posix/spawn.h"
#include "platform/shell/command_processor.h"
#include "platform/shell/teletype_console.h"
#include "runtime/active_console.h"
#include "runtime/dos_services.h"
#include "runtime/error_dispatch.h"
#include "runtime/run_state.h"

namespace {

// The terminal is the child's while it runs; afterwards the screen is painted anew.
class TerminalLentToChild {
public:
    TerminalLentToChild() : terminal_(ActiveTerminal()) {
        TheConsole().Present();
        if (terminal_) terminal_->Suspend();
    }
    ~TerminalLentToChild() {
        if (terminal_) terminal_->Resume();
        TheConsole().Invalidate();
        TheConsole().Present();
    }

private:
    TerminalSession* terminal_;
};

// What the last command wrote on the console. It belongs to the commands, not the run state: each
// command starts it afresh, so a restart has nothing of it to reset.
std::string lastConsoleText;
std::optional<UnreadableArchive> lastUnreadableArchive;
std::optional<ExtractedFile> lastExtractedFile;
DosError lastHostFailure;

// The console a command writes on, keeping a copy of what it wrote: the screen that follows a
// command may draw over its messages before anyone has read them.
class RecordingConsole final : public ShellConsole {
public:
    RecordingConsole(ShellConsole& console, std::string& record)
        : console_(console), record_(record) {}
    void WriteOutput(std::string_view bytes) override {
        record_ += bytes;
        console_.WriteOutput(bytes);
    }
    Console& Screen() override { return console_.Screen(); }

private:
    ShellConsole& console_;
    std::string& record_;
};

// Pre: processor names a program. Returns false when it cannot be started. The child learns
// every drive's current directory, as a DOS processor shares them, so "E:SRC" means the same
// directory to it as here.
bool RunHostProcessor(const std::string& processor, std::string_view text) {
    SpawnRequest request;
    request.arguments = {processor, "/C", std::string(text)};
    request.extraEnvironment = CurrentDirectoryEnvironment(TheDos());
    request.removedEnvironment = CurrentDirectoryVariableNames();
    for (std::string& held : HeldDirectoryEnvironment(TheDos()))
        request.extraEnvironment.push_back(std::move(held));
    request.removedEnvironment.emplace_back(HeldDirectoriesVariable);
    request.interruptsNoted = true;
    int interrupt = 0;
    bool started = false;
    TheDos().OwnChangesTaken();
    {
        TerminalLentToChild lent;
        started = SpawnAndWait(request, &interrupt);  // the processor's exit status is not read
    }
    TheDos().LookAgain();
    // Ctrl-C or Ctrl-\ while the command ran ends the run now that it has ended, as either
    // would have at any other moment: the files of the run are cleaned up and the terminal
    // restored by the signal's handlers.
    if (interrupt != 0) ::raise(interrupt);
    return started;
}

// How a reason names the command that failed.
std::string CommandOperation(std::string_view text) {
    return "command \"" + std::string(text) + "\"";
}

}  // namespace

namespace {

// COMSPEC as the run began, while a run is under way; empty when unset.
std::optional<std::string> comspecOfRun;

// The processor COMSPEC names; empty for the built-in one.
std::string CommandProcessor() {
    if (comspecOfRun) return *comspecOfRun;
    const char* comspec = std::getenv("COMSPEC");
    return comspec == nullptr ? std::string() : std::string(comspec);
}

}  // namespace

CommandProcessorOfRun::CommandProcessorOfRun() {
    comspecOfRun.reset();
    comspecOfRun = CommandProcessor();
}

CommandProcessorOfRun::~CommandProcessorOfRun() { comspecOfRun.reset(); }

bool CommandsRunInProcess() { return CommandProcessor().empty(); }

void CommandRunner(std::string_view text, HostFailures hostFailures, MemberMark mark,
                   MemberMethod method) {
    lastConsoleText.clear();
    lastUnreadableArchive.reset();
    lastExtractedFile.reset();
    lastHostFailure = {};
    if (text.size() > CommandTextLimit)
        RaiseFailure({ErrorCode::IllegalFunctionCall, "Shell", "", CommandOperation(text),
                      {}, "longer than the 124 characters a command line holds"});
    const std::string comspec = CommandProcessor();
    if (!comspec.empty()) {
        // The command names the held folders by their paths: each must still lead to its folder.
        if (const DosStatus held = TheDos().CheckHeldPaths(); !held)
            RaiseFailure({held.Error(), "Shell", "", CommandOperation(text), {},
                          "a folder of the run is no longer at its path"});
        // A processor of its own tells nothing of what failed inside it: its outcome is judged by
        // what it left on disk alone, and an archive it could not read reads as one without a
        // description.
        if (!RunHostProcessor(comspec, text))
            RaiseFailure({ErrorCode::FileNotFound, "Shell", "", CommandOperation(text),
                          {}, "COMSPEC=" + std::string(comspec) + " cannot be started"});
        return;
    }
    TeletypeConsole screen(TheConsole());
    RecordingConsole output(screen, lastConsoleText);
    ShellContext context{TheDos(), output, ProcessEnvironment()};
    context.markExtracted = mark == MemberMark::RunFile;
    context.nameMethods = method == MemberMethod::Named;
    context.everyFormat = ProgramStart.AllFormats;
    const ErrorCode failure = RunCommandText(text, context);
    lastUnreadableArchive = std::move(context.unreadableArchive);
    lastExtractedFile = std::move(context.extracted);
    lastHostFailure = {failure, context.hostFailureDetail};
    // Messages are shown at once; a command that said nothing leaves the screen to its pacing,
    // so that a run of silent commands (one per entry) does not repaint it each time.
    if (lastConsoleText.empty()) {
        TheConsole().PresentPaced();
    } else {
        TheConsole().Present();
    }
    if (hostFailures == HostFailures::Raised && failure != ErrorCode::None)
        RaiseFailure({failure, "Shell", "", CommandOperation(text), {}, {}});
}

const std::string& LastCommandConsoleText() { return lastConsoleText; }
const DosError& LastCommandHostFailure() { return lastHostFailure; }

const std::optional<UnreadableArchive>& LastCommandUnreadableArchive() {
    return lastUnreadableArchive;
}

const std::optional<ExtractedFile>& LastCommandExtractedFile() { return lastExtractedFile; }
