#include "run/interactive_program.h"

#include <cstdio>
#include <exception>

#include "platform/console/console.h"
#include "platform/console/console_devices.h"
#include "platform/dos/dos_machine.h"
#include "platform/posix/posix_file_system.h"
#include "platform/text/terminal_safe.h"
#include "run/command_line.h"
#include "run/report_output.h"
#include "run/run_sequence.h"
#include "run/settings.h"
#include "runtime/active_console.h"
#include "runtime/dos_services.h"
#include "runtime/run_report.h"

namespace {

// A drive setting that maps nothing, or a command processor that cannot be started, is told
// before the screen covers the terminal. The drives are decided once, as the DOS services
// start: the warnings tell what the run then uses. Settings are outside text: escaped.
void WarnOfSettings(DosMachine& dos) {
    for (const std::string& warning : dos.Drives().Warnings())
        std::fprintf(stderr, "tavorin: %s\n", EscapedForTerminal(warning).c_str());
    if (const auto warning = CommandProcessorWarning(ProcessEnvironment()))
        std::fprintf(stderr, "tavorin: %s\n", EscapedForTerminal(*warning).c_str());
    for (const std::string& warning : ListingSettingWarnings(ProcessEnvironment()))
        std::fprintf(stderr, "tavorin: %s\n", EscapedForTerminal(warning).c_str());
}

// The run on the console; returns once the console has shown its last screen and the terminal
// is restored.
void RunOnConsole(ConsoleDevices& devices, DosMachine& dos) {
    Console console(*devices.Screen, *devices.Keys);
    ConsoleBinding consoleBinding(console, devices.InteractiveConsole, devices.Terminal.get());
    DosBinding dosBinding(dos);
    try {
        RunSequence();
        console.Finish();
    } catch (const std::exception& failure) {
        console.Finish();
        NoteOutcome(RunOutcome::RunTimeError);
        std::fprintf(stderr, "tavorin: %s\n", EscapedForTerminal(failure.what()).c_str());
    }
}

}  // namespace

int RunInteractiveProgram(std::string tail) {
    SetCommandTail(std::move(tail));
    // The help text needs no screen, so a terminal of any size shows it.
    if (TailAsksForHelp()) return PrintHelpText();
    ReadSettings(ProcessEnvironment());
    if (!OpenLibrariesOfSettings()) return ExitStatusOf(RunOutcome::RunTimeError);
    PosixFileSystem fileSystem;
    DosMachine dos(fileSystem, ProcessEnvironment());
    WarnOfSettings(dos);
    {
        ConsoleOpening opening = OpenConsoleDevices();
        if (!opening.Devices) {
            std::fprintf(stderr, "%s\n", opening.Refusal.c_str());
            return ExitStatusOf(RunOutcome::NoTerminal);
        }
        RunOnConsole(*opening.Devices, dos);
    }
    PrintRunReport(TheRunReport(), true);
    return ExitStatusOf(EndingOutcome(TheRunReport()));
}
