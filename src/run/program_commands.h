// The words a command line may start with, one row each: main looks the first word up here, and
// a tail that starts with none of them is the interactive program's (a "/" in it asks for the
// help text). A new command is one row.
#pragma once

#include <span>
#include <string_view>

struct ProgramCommand {
    std::string_view Word;
    // Given the words after the command's own; returns the program's exit status.
    int (*Handler)(std::span<char* const> words);
    std::string_view Summary;  // one line of `tavorin --help`
};

std::span<const ProgramCommand> ProgramCommands();
// Nothing when the word starts no command.
const ProgramCommand* FindProgramCommand(std::string_view word);
