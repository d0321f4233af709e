// TAVORIN: the program's entry. Answers a command tail that asks for help or the version; else
// sets up the console and the DOS services for the process's terminal or pipes, runs the run
// sequence, and leaves the terminal as it found it.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/console/console.h"
#include "platform/console/console_devices.h"
#include "platform/dos/dos_machine.h"
#include "platform/posix/posix_file_system.h"
#include "platform/text/terminal_safe.h"
#include "run/command_line.h"
#include "run/run_sequence.h"
#include "run/settings.h"
#include "runtime/active_console.h"
#include "runtime/dos_services.h"
#include "runtime/run_report.h"

namespace {

std::string JoinTail(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    return tail;
}

// Each entry listed without its description because something could not be read, and each
// notice (a file listed by its DOS name, a description cut), told once the screen is closed and
// the terminal restored.
void PrintEntryReasons() {
    for (const RunReason& reason : TheRunReport().entryReasons)
        std::fprintf(stderr, "tavorin: %s\n", ReasonLine(reason).c_str());
    for (const RunReason& notice : TheRunReport().notices)
        std::fprintf(stderr, "tavorin: %s\n", ReasonLine(notice).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    SetCommandTail(JoinTail(argc, argv));
    // Help and version need no screen, so a terminal of any size shows them.
    if (AnswerCommandLine()) return 0;
    ReadSettings(ProcessEnvironment());

    // A drive setting that maps nothing, or a command processor that cannot be started, is told
    // before the screen covers the terminal. The drives are decided once, as the DOS services
    // start: the warnings tell what the run then uses. Settings are outside text: escaped.
    PosixFileSystem fileSystem;
    DosMachine dos(fileSystem, ProcessEnvironment());
    for (const std::string& warning : dos.Drives().Warnings())
        std::fprintf(stderr, "tavorin: %s\n", EscapedForTerminal(warning).c_str());
    if (const auto warning = CommandProcessorWarning(ProcessEnvironment()))
        std::fprintf(stderr, "tavorin: %s\n", EscapedForTerminal(*warning).c_str());
    for (const std::string& warning : ListingSettingWarnings(ProcessEnvironment()))
        std::fprintf(stderr, "tavorin: %s\n", EscapedForTerminal(warning).c_str());

    {
        ConsoleOpening opening = OpenConsoleDevices();
        if (!opening.Devices) {
            std::fprintf(stderr, "%s\n", opening.Refusal.c_str());
            return 0;  // the program ends with status 0 on every path, this one included
        }
        ConsoleDevices& devices = *opening.Devices;
        Console console(*devices.Screen, *devices.Keys);
        ConsoleBinding consoleBinding(console, devices.InteractiveConsole, devices.Terminal.get());

        DosBinding dosBinding(dos);

        try {
            RunSequence();
        } catch (const std::exception& failure) {
            console.Finish();
            std::fprintf(stderr, "tavorin: %s\n", EscapedForTerminal(failure.what()).c_str());
        }
    }
    // The console is finished and the terminal restored.
    PrintEntryReasons();
    return 0;
}
