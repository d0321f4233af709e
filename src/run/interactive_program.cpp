#include "run/interactive_program.h"

#include <cstdio>
#include <exception>

#include "platform/console/console.h"
#include "platform/console/console_devices.h"
#include "platform/dos/drive_map.h"
#include "platform/posix/posix_file_system.h"
#include "run/command_line.h"
#include "run/report_output.h"
#include "run/run_sequence.h"
#include "run/settings.h"
#include "runtime/active_console.h"
#include "runtime/dos_services.h"
#include "runtime/run_report.h"

namespace {

// A drive setting that maps nothing, or a command processor that cannot be started, is told
// before the screen covers the terminal.
void WarnOfSettings(PosixFileSystem& fileSystem) {
    for (const std::string& warning : DriveMappingWarnings(ProcessEnvironment(), fileSystem))
        std::fprintf(stderr, "tavorin: %s\n", warning.c_str());
    if (const auto warning = CommandProcessorWarning(ProcessEnvironment()))
        std::fprintf(stderr, "tavorin: %s\n", warning->c_str());
}

// The run on the console; returns once the console has shown its last screen and the terminal
// is restored.
void RunOnConsole(ConsoleDevices& devices, PosixFileSystem& fileSystem) {
    Console console(*devices.Screen, *devices.Keys);
    ConsoleBinding consoleBinding(console, devices.InteractiveConsole, devices.Terminal.get());
    DosMachine dos(fileSystem, ProcessEnvironment());
    DosBinding dosBinding(dos);
    try {
        RunSequence();
        console.Finish();
    } catch (const std::exception& failure) {
        console.Finish();
        NoteOutcome(RunOutcome::RunTimeError);
        std::fprintf(stderr, "tavorin: %s\n", failure.what());
    }
}

}  // namespace

int RunInteractiveProgram(std::string tail) {
    SetCommandTail(std::move(tail));
    // The help text needs no screen, so a terminal of any size shows it.
    if (TailAsksForHelp()) return PrintHelpText();
    ReadSettings(ProcessEnvironment());
    PosixFileSystem fileSystem;
    WarnOfSettings(fileSystem);
    {
        ConsoleOpening opening = OpenConsoleDevices();
        if (!opening.Devices) {
            std::fprintf(stderr, "%s\n", opening.Refusal.c_str());
            return ExitStatusOf(RunOutcome::NoTerminal);
        }
        RunOnConsole(*opening.Devices, fileSystem);
    }
    PrintRunReport(TheRunReport(), true);
    return ExitStatusOf(TheRunReport().outcome);
}
