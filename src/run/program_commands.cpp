#include "run/program_commands.h"

#include "run/catalog_command.h"
#include "run/command_line.h"
#include "run/index_commands.h"

namespace {

constexpr ProgramCommand Rows[] = {
    {"catalog", CatalogCommand, "catalogue host folders without the screen (catalog --help)"},
    {"search", SearchCommand, "find catalogued files by their words (search --help)"},
    {"duplicates", DuplicatesCommand, "files and descriptions the catalogue holds twice"},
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
