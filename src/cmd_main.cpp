// tavorin-cmd /C TEXT: the command processor as a program of its own. TEXT is the arguments
// after /C joined with blanks; it runs over the DOS services of this process, with the current
// directory of every drive that the program starting it passed on. --help and --version answer
// on standard output.
#include <cstdio>
#include <string>

#include "platform/dos/dos_machine.h"
#include "platform/dos/inherited_directories.h"
#include "platform/dos/local_time.h"
#include "platform/posix/posix_file_system.h"
#include "platform/shell/command_processor.h"
#include "platform/shell/standard_output_console.h"
#include "platform/text/terminal_safe.h"

namespace {

constexpr const char* Usage =
    "Usage: tavorin-cmd /C command\n"
    "Runs one command line of the command processor (DIR, IF EXIST, MOVE, TYPE, PKUNZIP,\n"
    "ARJ, LIST.COM) over the drives of TAVORIN_DRIVE_<L>, from the directories named in\n"
    "TAVORIN_CWD_<L>, holding the folders named in TAVORIN_HELD.\n";

}  // namespace

int main(int argc, char** argv) {
    // Asked for, the usage and the version are answers; anything else but /C is a mistake.
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::fputs("tavorin-cmd " TAVORIN_VERSION "\n", stdout);
        return 0;
    }
    if (argc < 2 || (std::string(argv[1]) != "/C" && std::string(argv[1]) != "/c")) {
        std::fputs(Usage, stderr);
        return 1;
    }
    std::string text;
    for (int i = 2; i < argc; ++i) {
        if (i > 2) text += ' ';
        text += argv[i];
    }
    SetUpLocalTime();
    PosixFileSystem fileSystem;
    const EnvironmentLookup environment = ProcessEnvironment();
    DosMachine dos(fileSystem, environment);
    for (const std::string& refusal : TakeInheritedDirectories(dos, environment))
        std::fprintf(stderr, "tavorin-cmd: %s\n", EscapedForTerminal(refusal).c_str());
    // The program that started this one works in the directories it holds, and so does this
    // processor; one that is no longer the directory held gets nothing written in its place.
    const std::vector<std::string> unheld = TakeHeldDirectories(dos, environment);
    for (const std::string& refusal : unheld)
        std::fprintf(stderr, "tavorin-cmd: %s; nothing done\n",
                     EscapedForTerminal(refusal).c_str());
    if (!unheld.empty()) return 1;
    StandardOutputConsole console;
    ShellContext context{dos, console, environment};
    RunCommandText(text, context);
    return 0;
}
