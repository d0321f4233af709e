// The one table of command names and their handlers: the internal commands and the external
// programs the processor provides itself.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/shell/command_output.h"

struct ShellContext;

struct CommandCall {
    std::span<const std::string> arguments;  // the words after the command name
    CommandOutput& output;
    ShellContext& context;
};

using CommandHandler = void (*)(const CommandCall& call);

// The handler for a command name, any letter case: an internal command by its name alone, a
// program also with a path before it and ".COM" or ".EXE" after it. Null for anything else.
CommandHandler FindCommand(std::string_view name);

// Runs one split command (its name first); an unknown name prints "Bad command or file name".
void RunCommandWords(std::span<const std::string> words, CommandOutput& output,
                     ShellContext& context);
