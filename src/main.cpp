// TAVORIN: the program's entry. A first word of the command table starts that command; any other
// command tail is the interactive program's.
#include <span>
#include <string>

#include "platform/dos/local_time.h"
#include "run/program_commands.h"
#include "run/interactive_program.h"

namespace {

std::string JoinTail(std::span<char* const> words) {
    std::string tail;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) tail += ' ';
        tail += words[i];
    }
    return tail;
}

}  // namespace

int main(int argc, char** argv) {
    SetUpLocalTime();
    const std::span<char* const> words(argv + 1, static_cast<std::size_t>(argc - 1));
    const ProgramCommand* command = words.empty() ? nullptr : FindProgramCommand(words.front());
    if (command != nullptr) return command->Handler(words.subspan(1));
    return RunInteractiveProgram(JoinTail(words));
}
