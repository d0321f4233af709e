#include "run/program_commands.h"

#include "run/catalog_command.h"
#include "run/command_line.h"

namespace {

constexpr ProgramCommand Rows[] = {
    {"catalog", CatalogCommand, "catalogue host folders without the screen (catalog --help)"},
    {"--help", HelpCommand, "this help"},
    {"--version", VersionCommand, "the version"},
};

}  // namespace

std::span<const ProgramCommand> ProgramCommands() { return Rows; }

const ProgramCommand* FindProgramCommand(std::string_view word) {
    for (const ProgramCommand& row : Rows)
        if (row.Word == word) return &row;
    return nullptr;
}
